#include <Gui/accessibility/CurrentEntry.h>

#include <QAccessible>
#include <QPointer>
#include <QQmlProperty>
#include <QQuickItem>
#include <QQuickWindow>

namespace Gui::Qml {

namespace {

/// The entry told last, and the item that had the keyboard as it was told.
struct Told
{
    QPointer<QQuickItem> entry;
    QPointer<QQuickItem> keyboard;
};

Told& lastTold()
{
    static Told told;
    return told;
}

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
    lastTold() = {entry, entry->window() ? entry->window()->activeFocusItem() : nullptr};
    // As Qt's own completer does for its current row: the reader moves to the entry, and reads it out.
    QAccessibleEvent focus(interface, QAccessible::Focus);
    QAccessible::updateAccessibility(&focus);
    if (state.selectable) {
        QAccessibleEvent selection(interface, QAccessible::Selection);
        QAccessible::updateAccessibility(&selection);
    }
}

/// Tells the item that has kept the keyboard as focused again, where `entry`, which was told last, stood for it and
/// is no longer shown, as when its list closes.
void tellKeyboardBack(QQuickItem* entry)
{
    const Told told = lastTold();
    if (told.entry != entry || !told.keyboard || !QAccessible::isActive())
        return;
    lastTold() = {};
    const QQuickWindow* const window = told.keyboard->window();
    if (!window || window->activeFocusItem() != told.keyboard)
        return;
    if (QAccessibleInterface* const interface = QAccessible::queryAccessibleInterface(told.keyboard.data())) {
        QAccessibleEvent focus(interface, QAccessible::Focus);
        QAccessible::updateAccessibility(&focus);
    }
}

/// Tells its entry whenever it is current and shown, once for all that changed in one turn of the event loop, and
/// the item with the keyboard once the entry that stood for it is hidden.
class EntryWatch : public QObject
{
    Q_OBJECT

public:
    EntryWatch(QQuickItem* entry, const QString& current) : QObject(entry), m_entry(entry), m_current(entry, current)
    {
        m_current.connectNotifySignal(this, SLOT(check()));
        connect(entry, &QQuickItem::visibleChanged, this, &EntryWatch::check);
        check();
    }

private slots:
    void check()
    {
        if (m_checkQueued)
            return;
        m_checkQueued = true;
        QMetaObject::invokeMethod(
            this,
            [this] {
                m_checkQueued = false;
                if (!m_entry->isVisible())
                    tellKeyboardBack(m_entry);
                else if (m_current.read().toBool())
                    tellNow(m_entry);
            },
            Qt::QueuedConnection);
    }

private:
    QQuickItem* const m_entry;
    const QQmlProperty m_current;
    bool m_checkQueued = false;
};

} // namespace

void CurrentEntry::follow(QQuickItem* entry, const QString& current)
{
    if (entry)
        new EntryWatch(entry, current);
}

QQuickItem* CurrentEntry::toldFor(const QQuickItem* keyboard)
{
    const Told& told = lastTold();
    return keyboard && told.keyboard == keyboard ? told.entry.data() : nullptr;
}

void CurrentEntry::tell(QQuickItem* entry)
{
    // Once the bindings that move the current entry have all been evaluated: the entry that was current and the one
    // that is may change their states in either order.
    QMetaObject::invokeMethod(
        entry, [entry = QPointer(entry)] { tellNow(entry); }, Qt::QueuedConnection);
}

} // namespace Gui::Qml

#include "CurrentEntry.moc"
