#pragma once

#include <Gui/accessibility/ForwardingAccessible.h>

#include <QPointer>

class QWebEngineView;

namespace Authentication {

/// What assistive technology sees of one object of a web page: the interface that the web engine made for it, except
/// that nothing of a page whose window is not the active one says it has the keyboard. The engine keeps a page's
/// focus whatever becomes of its window, so that with a window in front of it, such as a pop-up of the page, its
/// focused control would be a second object with the keyboard beside the one of the window in front.
///
/// The engine owns its interfaces and deletes them with the objects of the page, so this one knows its object by id
/// only, and is invalid once the engine's is gone. The objects below it, above it and related to it are told through
/// interfaces of this kind too, up to the web view. Used on the GUI thread.
class PageNodeAccessible : public Gui::ForwardingAccessible
{
public:
    /// The interface that the program tells for `node`, an interface of the engine for an object of the page in
    /// `view`, made once for each; `node` itself where it is a widget's, as the view is; null for null.
    static QAccessibleInterface* told(QAccessibleInterface* node, QWebEngineView* view);

    /// The engine's interface that `told` is told for; `told` itself where it is not one of this kind.
    static const QAccessibleInterface* engineOf(const QAccessibleInterface* told);

    /// Whether the keyboard may be on an object of the page in `view`: its window is the active one.
    static bool mayHaveFocus(const QWebEngineView* view);

    bool isValid() const override;
    QObject* object() const override;
    QAccessibleInterface* focusChild() const override;
    QAccessible::State state() const override;

protected:
    QAccessibleInterface* target() const override;
    QAccessibleInterface* told(QAccessibleInterface* handedOut) const override { return told(handedOut, m_view); }
    const QAccessibleInterface* inward(const QAccessibleInterface* handedIn) const override
    {
        return engineOf(handedIn);
    }

private:
    PageNodeAccessible(QAccessible::Id node, QWebEngineView* view);

    const QAccessible::Id m_node;
    const QPointer<QWebEngineView> m_view;
};

} // namespace Authentication
