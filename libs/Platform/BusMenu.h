#pragma once

#include <QDBusConnection>
#include <QDBusVirtualObject>

#include <optional>

class QAction;
class QMenu;

namespace Platform {

/// A menu of the program's offered on the session bus in the form that desktops' panels draw and click
/// (`com.canonical.dbusmenu`): the panel reads the entries, the menu's actions, whenever it asks, and a click that it
/// sends triggers the action on the next turn of the event loop. Separators stay separators; an action's mnemonic
/// keeps its letter. A change of the menu's actions is told to the panel with a new revision of the layout.
///
/// A call whose arguments are not those of its method is refused (`BusMethods`). Nothing here asks the bus: it only
/// answers, and tells of changes without waiting. Lives and is called on the main thread, where the calls arrive too.
class BusMenu : public QDBusVirtualObject
{
public:
    /// Offers `menu`, which outlives this, once `offerOn` is called.
    explicit BusMenu(QMenu& menu);
    ~BusMenu() override;

    /// Where the panel finds the menu.
    static constexpr char path[] = "/MenuBar";

    /// Registers the menu at `path` on `bus`: a panel may read it from then on. False where another object is there.
    bool offerOn(const QDBusConnection& bus);

    QString introspect(const QString& path) const override;
    bool handleMessage(const QDBusMessage& call, const QDBusConnection& bus) override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QDBusMessage answer(const QDBusMessage& call);
    QDBusMessage layout(const QDBusMessage& call) const;
    QDBusMessage groupProperties(const QDBusMessage& call) const;
    QDBusMessage property(const QDBusMessage& call) const;
    QDBusMessage event(const QDBusMessage& call);
    QDBusMessage eventGroup(const QDBusMessage& call);
    QDBusMessage aboutToShowGroup(const QDBusMessage& call) const;
    QDBusMessage menuProperties(const QDBusMessage& call) const;

    /// The action of entry `id`, or none: entries are numbered from 1 in the menu's order, the menu itself being 0.
    QAction* actionOf(int id) const;
    /// Triggers the action of entry `id` for an event of the panel's; false for an entry that is not there. The menu
    /// itself takes every event, and does nothing for it.
    bool click(int id, const QString& eventId);
    void tellLayoutChanged();

    QMenu& m_menu;
    std::optional<QDBusConnection> m_bus;
    /// Raised at each change of the menu's actions, so that the panel reads the layout again.
    uint m_revision = 1;
    bool m_changeTold = false;
};

} // namespace Platform
