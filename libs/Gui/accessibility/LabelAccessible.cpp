#include <Gui/accessibility/LabelAccessible.h>

#include <QLabel>

namespace Gui {

LabelAccessible::LabelAccessible(QLabel* label, QAccessibleInterface* qt) : WrappedAccessible(label, qt), m_label(label)
{}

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
    return m_label && ((m_label->focusPolicy() & Qt::TabFocus) || m_label->hasFocus());
}

void LabelAccessible::install()
{
    installFirst<LabelAccessible, QLabel>();
}

} // namespace Gui
