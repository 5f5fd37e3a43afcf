#pragma once

#include <Gui/accessibility/WrappedAccessible.h>

class QDialogButtonBox;

namespace Gui {

/// What assistive technology sees of a row of a dialog's buttons: Qt's interface of it, except that the row says it
/// is focused only where it has the keyboard itself. The row hands its keyboard to its default button, and Qt tells a
/// widget as focused whose keyboard goes to the focused one, so a message box said its row and its button had the
/// keyboard at once. Used on the GUI thread.
class ButtonBoxAccessible : public WrappedAccessible
{
public:
    ButtonBoxAccessible(QDialogButtonBox* box, QAccessibleInterface* qt);

    QAccessible::State state() const override;

    /// Makes every row of buttons of the widgets use this interface. Call once the application object is made, which
    /// installs Qt's own factory of the widgets' interfaces: the factory installed last is asked first. Safe to call
    /// more than once.
    static void install();

private:
    const QPointer<QDialogButtonBox> m_box;
};

} // namespace Gui
