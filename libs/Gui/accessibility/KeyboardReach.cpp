/*
 * Clears focus flags that contradict the others: a disabled, focused object loses both, an
 * offscreen, focused one keeps both.
 */
#include <Gui/accessibility/KeyboardReach.h>

namespace Gui {

QAccessible::State withinKeyboardReach(QAccessible::State state)
{
    if (state.invisible || state.disabled) {
        state.focusable = false;
        state.focused = false;
    } else if (state.offscreen && !state.focused) {
        state.focusable = false;
    }
    return state;
}

} // namespace Gui
