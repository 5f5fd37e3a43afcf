#pragma once

#include <Platform/BusMenu.h>

#include <QIcon>
#include <QSystemTrayIcon>

#include <memory>
#include <optional>

namespace Platform {

/// The program's icon as the tray of a desktop's panel takes it over the session bus: an item with its picture, its
/// tooltip and its menu (a `BusMenu`), which the item offers under a name of its own to the tray's watcher
/// (`org.kde.StatusNotifierWatcher`), and which the panel then reads and clicks.
///
/// Nothing here waits for the bus or the watcher: each question is sent and its answer taken when it comes, so a
/// watcher that is slow or silent holds nothing of the caller's, only the icon's coming. The watcher's name is
/// followed: a watcher that comes later, or again, as a panel restarts, is offered the shown icon anew. Hiding the icon
/// gives up its name, by which every watcher drops it.
///
/// A call whose arguments are not those of its method is refused (`BusMethods`). Lives and is called on the main
/// thread, where the panel's calls arrive too.
class StatusNotifierItem : public QDBusVirtualObject
{
    Q_OBJECT

public:
    /// Whether a watcher is on the bus, as the bus last told.
    enum class Watcher
    {
        /// The bus has not answered yet.
        Unknown,
        Present,
        Absent,
    };

    /// Offers `menu`, which outlives this, as the icon's menu, once the session bus has answered.
    explicit StatusNotifierItem(QMenu& menu);
    ~StatusNotifierItem() override;

    void setIcon(const QIcon& icon);
    void setToolTip(const QString& toolTip);
    /// Shows the icon to the watcher as soon as there is one, or hides it.
    void setVisible(bool visible);

    Watcher watcher() const { return m_watcher; }
    /// Whether the watcher has taken the icon, shown and not hidden since.
    bool isShown() const { return m_shown; }

    QString introspect(const QString& path) const override;
    bool handleMessage(const QDBusMessage& call, const QDBusConnection& bus) override;

signals:
    void watcherChanged();
    void shownChanged();
    /// The panel's clicks on the icon: Trigger, MiddleClick, and Context once the menu has been opened.
    void activated(QSystemTrayIcon::ActivationReason reason);

private:
    void onConnected(const QDBusConnection& bus);
    void setWatcher(Watcher watcher);
    /// Asks for the icon's name, or gives it up, as the icon is wanted and a watcher is there.
    void update();
    void takeName();
    void giveUpName();
    void offerToWatcher();
    void setShown(bool shown);

    QDBusMessage answer(const QDBusMessage& call);
    QDBusMessage properties(const QDBusMessage& call) const;
    QVariantMap propertyValues() const;
    /// Tells the panel that the item's `what` has changed, which it then reads.
    void tell(const char* signal) const;

    QMenu& m_menu;
    BusMenu m_busMenu;
    std::optional<QDBusConnection> m_bus;
    /// The icon's own name on the bus, under which the watcher knows it.
    const QString m_name;
    QIcon m_icon;
    QString m_toolTip;
    Watcher m_watcher = Watcher::Unknown;
    bool m_visible = false;
    /// The name is asked for, or held: it is given up as the icon goes.
    bool m_nameAsked = false;
    bool m_nameHeld = false;
    /// The watcher has been offered the icon, and may not have answered yet.
    bool m_offered = false;
    bool m_shown = false;
    /// Raised as the name is given up: an answer to an earlier request for it is not taken any more.
    unsigned m_nameRound = 0;
    /// Raised as the name is given up and as a watcher comes: an earlier watcher's answer is not taken any more.
    unsigned m_offerRound = 0;
};

} // namespace Platform
