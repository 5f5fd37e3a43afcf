/*
 * Narrows the wrapped interface's state: both flags can only be cleared here, and both are once
 * the widget is destroyed.
 */
#include <Gui/accessibility/WidgetAccessible.h>

#include <QApplication>

namespace Gui {

QAccessible::State WidgetAccessible::state() const
{
    QAccessible::State state = WrappedAccessible::state();
    const QWidget* const widget = typedObject();
    state.focused = state.focused && widget && QApplication::focusWidget() == widget;
    state.focusable = state.focusable && widget && widget->isEnabled();
    return state;
}

} // namespace Gui
