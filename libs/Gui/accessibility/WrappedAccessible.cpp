#include <Gui/accessibility/WrappedAccessible.h>

#include <Gui/accessibility/KeyboardReach.h>

namespace Gui {

WrappedAccessible::WrappedAccessible(QObject* object, QAccessibleInterface* inner)
    : m_object(object), m_inner(inner), m_innerId(QAccessible::uniqueId(inner))
{}

WrappedAccessible::~WrappedAccessible()
{
    // By its id: where Qt's register goes first, as the program ends, the inner interface is gone already.
    QAccessible::deleteAccessibleInterface(m_innerId);
}

QAccessibleInterface* WrappedAccessible::madeBefore(QObject* object, bool& asking)
{
    if (asking)
        return nullptr;
    asking = true;
    QAccessibleInterface* const made = QAccessible::queryAccessibleInterface(object);
    asking = false;
    return made;
}

bool WrappedAccessible::isValid() const
{
    return m_object && m_inner->isValid();
}

QAccessible::State WrappedAccessible::state() const
{
    return withinKeyboardReach(ForwardingAccessible::state());
}

QObject* WrappedAccessible::object() const
{
    // Not through the inner interface, which the register may have deleted before this one as the program ends.
    return m_object;
}

} // namespace Gui
