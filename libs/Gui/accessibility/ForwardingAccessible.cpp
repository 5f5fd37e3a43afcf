/*
 * Passes each call on to whatever `target()` returns at that moment, asked once per call and kept
 * in a local, so that the null check and the use see the same pointer. Interfaces in an answer go
 * through `told`, a child given as an argument goes through `inward`, and plain values come back
 * unchanged. Without a target the answers are null, empty, -1 or zero, and the state is marked
 * invalid.
 */
#include <Gui/accessibility/ForwardingAccessible.h>

namespace Gui {

QWindow* ForwardingAccessible::window() const
{
    const QAccessibleInterface* const to = target();
    return to ? to->window() : nullptr;
}

QList<std::pair<QAccessibleInterface*, QAccessible::Relation>>
ForwardingAccessible::relations(QAccessible::Relation match) const
{
    QList<std::pair<QAccessibleInterface*, QAccessible::Relation>> found;
    if (const QAccessibleInterface* const to = target()) {
        for (const auto& [other, relation] : to->relations(match))
            found.append({told(other), relation});
    }
    return found;
}

QAccessibleInterface* ForwardingAccessible::focusChild() const
{
    const QAccessibleInterface* const to = target();
    return to ? told(to->focusChild()) : nullptr;
}

QAccessibleInterface* ForwardingAccessible::childAt(int x, int y) const
{
    const QAccessibleInterface* const to = target();
    // A point over no child can give null, and that null reaches `told` unchecked, so an override
    // has to accept it.
    return to ? told(to->childAt(x, y)) : nullptr;
}

QAccessibleInterface* ForwardingAccessible::parent() const
{
    const QAccessibleInterface* const to = target();
    return to ? told(to->parent()) : nullptr;
}

QAccessibleInterface* ForwardingAccessible::child(int index) const
{
    const QAccessibleInterface* const to = target();
    return to ? told(to->child(index)) : nullptr;
}

int ForwardingAccessible::childCount() const
{
    const QAccessibleInterface* const to = target();
    return to ? to->childCount() : 0;
}

int ForwardingAccessible::indexOfChild(const QAccessibleInterface* child) const
{
    const QAccessibleInterface* const to = target();
    // `inward` is not given a null child, but it is called even when the target has gone. A null
    // from it ends as -1.
    child = child ? inward(child) : nullptr;
    return to && child ? to->indexOfChild(child) : -1;
}

QString ForwardingAccessible::text(QAccessible::Text type) const
{
    const QAccessibleInterface* const to = target();
    return to ? to->text(type) : QString();
}

void ForwardingAccessible::setText(QAccessible::Text type, const QString& text)
{
    if (QAccessibleInterface* const to = target())
        to->setText(type, text);
}

QRect ForwardingAccessible::rect() const
{
    const QAccessibleInterface* const to = target();
    return to ? to->rect() : QRect();
}

QAccessible::Role ForwardingAccessible::role() const
{
    const QAccessibleInterface* const to = target();
    return to ? to->role() : QAccessible::NoRole;
}

QAccessible::State ForwardingAccessible::state() const
{
    if (const QAccessibleInterface* const to = target())
        return to->state();
    // A default state has no flag set and would pass for an ordinary, enabled object; the invalid
    // flag tells the two apart.
    QAccessible::State gone;
    gone.invalid = true;
    return gone;
}

QColor ForwardingAccessible::foregroundColor() const
{
    const QAccessibleInterface* const to = target();
    return to ? to->foregroundColor() : QColor();
}

QColor ForwardingAccessible::backgroundColor() const
{
    const QAccessibleInterface* const to = target();
    return to ? to->backgroundColor() : QColor();
}

void* ForwardingAccessible::interface_cast(QAccessible::InterfaceType type)
{
    QAccessibleInterface* const to = target();
    // The part returned is the target's own, so later calls on it do not pass through this object.
    return to ? to->interface_cast(type) : nullptr;
}

} // namespace Gui
