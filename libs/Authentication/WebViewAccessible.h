#pragma once

#include <Gui/accessibility/WrappedAccessible.h>

namespace Authentication {

/// What assistive technology sees of a web view: the interface that the web engine makes for it, except that the
/// view never says it has the keyboard. The engine's view is focused whenever its page is, yet the page tells itself
/// which of its objects has the keyboard (its document, where none of its controls has), so a screen reader would
/// find two focused objects at once. Used on the GUI thread.
class WebViewAccessible : public Gui::WrappedAccessible
{
public:
    using WrappedAccessible::WrappedAccessible;

    QAccessible::State state() const override;

    /// Makes every web view use this interface. Call once a web view has been made: the engine installs its own
    /// factory with its first view, and the factory installed last is asked first. Safe to call more than once.
    static void install();
};

} // namespace Authentication
