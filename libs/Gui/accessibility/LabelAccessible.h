#pragma once

#include <Gui/accessibility/WrappedAccessibleOf.h>

#include <QLabel>

namespace Gui {

/// What assistive technology sees of a label of the widgets: Qt's interface of it, except that a label says it can be
/// focused only where the keyboard can reach it. Qt calls every label focusable that takes the keyboard at a click,
/// such as a label whose text the mouse may select, as every message box's are, and offers an action to focus it,
/// though Tab never stops there. Used on the GUI thread.
///
/// Install it once the application object is made, which installs Qt's own factory of the widgets' interfaces.
class LabelAccessible : public WrappedAccessibleOf<LabelAccessible, QLabel>
{
public:
    using WrappedAccessibleOf::WrappedAccessibleOf;

    QAccessible::State state() const override;
    /// No action where the keyboard cannot reach the label: focusing it was its only one.
    void* interface_cast(QAccessible::InterfaceType type) override;

private:
    bool reachedByKeyboard() const;
};

} // namespace Gui
