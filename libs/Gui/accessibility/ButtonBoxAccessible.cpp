/*
 * Corrects the focused flag in the wrapped interface's state and registers the factory that makes
 * these wrappers.
 */
#include <Gui/accessibility/ButtonBoxAccessible.h>

#include <QApplication>
#include <QDialogButtonBox>

namespace Gui {

ButtonBoxAccessible::ButtonBoxAccessible(QDialogButtonBox* box, QAccessibleInterface* qt)
    : WrappedAccessible(box, qt), m_box(box)
{}

QAccessible::State ButtonBoxAccessible::state() const
{
    QAccessible::State state = WrappedAccessible::state();
    state.focused = m_box && QApplication::focusWidget() == m_box;
    return state;
}

void ButtonBoxAccessible::install()
{
    constexpr auto boxFactory = &factory<ButtonBoxAccessible, QDialogButtonBox>;
    // Removed first, a factory installed earlier moves to the end of Qt's list, where it is asked
    // first.
    QAccessible::removeFactory(boxFactory);
    QAccessible::installFactory(boxFactory);
}

} // namespace Gui
