#pragma once

#include <Gui/accessibility/WrappedAccessibleOf.h>

class QWebEngineView;

namespace Authentication {

/// What assistive technology sees of a web view: the interface that the web engine makes for it, except that the
/// view never says it has the keyboard. The engine's view is focused whenever its page is, yet the page tells itself
/// which of its objects has the keyboard (its document, where none of its controls has), so a screen reader would
/// find two focused objects at once. Where the keyboard comes back to a view, as its window is active again, Qt tells
/// the view as focused, and the page tells nothing, as its own focus has not moved: the object of the page that has
/// the keyboard is told after it. The objects of the page are told as `PageNodeAccessible`, so that none of a page
/// whose window is not the active one says it has the keyboard. Used on the GUI thread.
class WebViewAccessible : public Gui::WrappedAccessibleOf<WebViewAccessible, QWebEngineView>
{
public:
    using WrappedAccessibleOf::WrappedAccessibleOf;

    QAccessible::State state() const override;
    QAccessibleInterface* focusChild() const override;

    /// Makes every web view use this interface. Call once a web view has been made: the engine installs its own
    /// factory with its first view, and the factory installed last is asked first. Safe to call more than once.
    static void install();

protected:
    QAccessibleInterface* told(QAccessibleInterface* handedOut) const override;
    const QAccessibleInterface* inward(const QAccessibleInterface* handedIn) const override;

private:
    /// Tells the object of the page that has the keyboard as focused, where the keyboard has come to a web view.
    static void tellPageFocus();
};

} // namespace Authentication
