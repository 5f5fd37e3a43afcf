#include <Gui/accessibility/WrappedAccessible.h>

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

QObject* WrappedAccessible::object() const
{
    // Not through the inner interface, which the register may have deleted before this one as the program ends.
    return m_object;
}

QWindow* WrappedAccessible::window() const
{
    return m_inner->window();
}

QList<std::pair<QAccessibleInterface*, QAccessible::Relation>>
WrappedAccessible::relations(QAccessible::Relation match) const
{
    return m_inner->relations(match);
}

QAccessibleInterface* WrappedAccessible::focusChild() const
{
    return m_inner->focusChild();
}

QAccessibleInterface* WrappedAccessible::childAt(int x, int y) const
{
    return m_inner->childAt(x, y);
}

QAccessibleInterface* WrappedAccessible::parent() const
{
    return m_inner->parent();
}

QAccessibleInterface* WrappedAccessible::child(int index) const
{
    return m_inner->child(index);
}

int WrappedAccessible::childCount() const
{
    return m_inner->childCount();
}

int WrappedAccessible::indexOfChild(const QAccessibleInterface* child) const
{
    return m_inner->indexOfChild(child);
}

QString WrappedAccessible::text(QAccessible::Text type) const
{
    return m_inner->text(type);
}

void WrappedAccessible::setText(QAccessible::Text type, const QString& text)
{
    m_inner->setText(type, text);
}

QRect WrappedAccessible::rect() const
{
    return m_inner->rect();
}

QAccessible::Role WrappedAccessible::role() const
{
    return m_inner->role();
}

QAccessible::State WrappedAccessible::state() const
{
    return m_inner->state();
}

QColor WrappedAccessible::foregroundColor() const
{
    return m_inner->foregroundColor();
}

QColor WrappedAccessible::backgroundColor() const
{
    return m_inner->backgroundColor();
}

void* WrappedAccessible::interface_cast(QAccessible::InterfaceType type)
{
    return m_inner->interface_cast(type);
}

} // namespace Gui
