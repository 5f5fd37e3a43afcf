#pragma once

#include <QAccessibleInterface>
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
class PageNodeAccessible : public QAccessibleInterface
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
    QWindow* window() const override;
    QList<std::pair<QAccessibleInterface*, QAccessible::Relation>>
    relations(QAccessible::Relation match) const override;
    QAccessibleInterface* focusChild() const override;
    QAccessibleInterface* childAt(int x, int y) const override;
    QAccessibleInterface* parent() const override;
    QAccessibleInterface* child(int index) const override;
    int childCount() const override;
    int indexOfChild(const QAccessibleInterface* child) const override;
    QString text(QAccessible::Text type) const override;
    void setText(QAccessible::Text type, const QString& text) override;
    QRect rect() const override;
    QAccessible::Role role() const override;
    QAccessible::State state() const override;
    QColor foregroundColor() const override;
    QColor backgroundColor() const override;
    void* interface_cast(QAccessible::InterfaceType type) override;

private:
    PageNodeAccessible(QAccessible::Id node, QWebEngineView* view);

    /// The engine's interface, null once the engine has deleted it.
    QAccessibleInterface* node() const;
    QAccessibleInterface* told(QAccessibleInterface* other) const { return told(other, m_view); }

    const QAccessible::Id m_node;
    const QPointer<QWebEngineView> m_view;
};

} // namespace Authentication
