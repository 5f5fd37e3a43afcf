#include <Gui/accessibility/WidgetAccessible.h>

#include <QApplication>
#include <QWidget>

namespace Gui {

WidgetAccessible::WidgetAccessible(QWidget* widget, QAccessibleInterface* made)
    : WrappedAccessible(widget, made), m_widget(widget)
{}

QAccessible::State WidgetAccessible::state() const
{
    QAccessible::State state = WrappedAccessible::state();
    state.focused = state.focused && m_widget && QApplication::focusWidget() == m_widget;
    state.focusable = state.focusable && m_widget && m_widget->isEnabled();
    return state;
}

void WidgetAccessible::install()
{
    installFirst<WidgetAccessible, QWidget>();
}

} // namespace Gui
