/*
 * Narrows the wrapped interface's state and actions by one shared test, so that the two agree.
 */
#include <Gui/accessibility/LabelAccessible.h>

namespace Gui {

QAccessible::State LabelAccessible::state() const
{
    QAccessible::State state = WrappedAccessible::state();
    if (!reachedByKeyboard())
        state.focusable = false;
    return state;
}

void* LabelAccessible::interface_cast(QAccessible::InterfaceType type)
{
    if (type == QAccessible::ActionInterface && !reachedByKeyboard())
        return nullptr;
    return WrappedAccessible::interface_cast(type);
}

bool LabelAccessible::reachedByKeyboard() const
{
    const QLabel* const label = typedObject();
    // A click-only policy lacks the `Qt::TabFocus` bit and fails here, yet such a label counts
    // while it has the focus.
    return label && ((label->focusPolicy() & Qt::TabFocus) || label->hasFocus());
}

} // namespace Gui
