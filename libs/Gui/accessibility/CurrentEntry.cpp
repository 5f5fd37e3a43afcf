#include <Gui/accessibility/CurrentEntry.h>

#include <QAccessible>
#include <QPointer>
#include <QQuickItem>

namespace Gui::Qml {

namespace {

void tellNow(QQuickItem* entry)
{
    // A list that is not shown, such as the suggestions of a field that is hidden, has no current entry to tell.
    if (!entry || !entry->isVisible() || !QAccessible::isActive())
        return;
    QAccessibleInterface* const interface = QAccessible::queryAccessibleInterface(entry);
    if (!interface)
        return;
    const QAccessible::State state = interface->state();
    // The entry that was current until now.
    if (state.selectable && !state.selected)
        return;
    // As Qt's own completer does for its current row: the reader moves to the entry, and reads it out.
    QAccessibleEvent focus(interface, QAccessible::Focus);
    QAccessible::updateAccessibility(&focus);
    if (state.selectable) {
        QAccessibleEvent selection(interface, QAccessible::Selection);
        QAccessible::updateAccessibility(&selection);
    }
}

} // namespace

void CurrentEntry::tell(QQuickItem* entry)
{
    // Once the bindings that move the current entry have all been evaluated: the entry that was current and the one
    // that is may change their states in either order.
    QMetaObject::invokeMethod(
        entry, [entry = QPointer(entry)] { tellNow(entry); }, Qt::QueuedConnection);
}

} // namespace Gui::Qml
