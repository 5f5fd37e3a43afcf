#pragma once

#include <Gui/accessibility/WrappedAccessible.h>

class QLabel;

namespace Gui {

/// What assistive technology sees of a label of the widgets: Qt's interface of it, except that a label says it can be
/// focused only where the keyboard can reach it. Qt calls every label focusable that takes the keyboard at a click,
/// such as a label whose text the mouse may select, as every message box's are, and offers an action to focus it,
/// though Tab never stops there. Used on the GUI thread.
class LabelAccessible : public WrappedAccessible
{
public:
    LabelAccessible(QLabel* label, QAccessibleInterface* qt);

    QAccessible::State state() const override;
    /// No action where the keyboard cannot reach the label: focusing it was its only one.
    void* interface_cast(QAccessible::InterfaceType type) override;

    /// Makes every label of the widgets use this interface. Call once the application object is made, which installs
    /// Qt's own factory of the widgets' interfaces: the factory installed last is asked first. Safe to call more than
    /// once.
    static void install();

private:
    bool reachedByKeyboard() const;

    const QPointer<QLabel> m_label;
};

} // namespace Gui
