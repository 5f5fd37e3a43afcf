#pragma once

#include <Base/core/SafeSingleton.h>
#include <Base/notify/NotifyListModel.h>
#include <Feedback/messages/Message.h>
#include <Notification/Notification.h>
#include <Notification/filters/NewNotificationsFilter.h>
#include <Notification/filters/NotificationsFilter.h>

#include <QHash>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <memory>
#include <vector>

namespace Notification {

class Storage;
struct StorageEntry;

/// Where the application's notifications live. A pushed notification pops up in the window, on the desktop if no
/// window has the focus, and closes after its display time; a persistent one then stays in the full list, across
/// runs, for a week or until 200 newer ones have come. One that its owner closes, by its key or its context, tells of
/// what is no longer so, and leaves the desktop as well. `instance()` is null after shut-down. GUI thread only; the
/// store is read and written in turn on the thread of the application's database, so that no notice waits for the
/// disk, and the end gives up a write that the disk holds within the end's deadline.
class Center : public Base::SafeSingleton<Center>
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(::Notification::NotificationsFilter* userNotificationList READ userNotificationList CONSTANT)
    Q_PROPERTY(::Notification::NewNotificationsFilter* newNotifications READ newNotifications CONSTANT)
    Q_PROPERTY(int unseenNotificationsCount READ unseenNotificationsCount WRITE setUnseenNotificationsCount NOTIFY
                   unseenNotificationsCountChanged)
    Q_PROPERTY(bool notificationSoundEnabled READ notificationSoundEnabled WRITE setNotificationSoundEnabled NOTIFY
                   notificationSoundEnabledChanged)
    Q_PROPERTY(
        bool systemNotificationsAvailable READ systemNotificationsAvailable NOTIFY systemNotificationsAvailableChanged)
    Q_PROPERTY(bool systemNotificationsEnabled READ systemNotificationsEnabled WRITE setSystemNotificationsEnabled
                   NOTIFY systemNotificationsEnabledChanged)

public:
    ~Center() override;

    NotificationsFilter* userNotificationList() { return &m_userNotifications; }
    NewNotificationsFilter* newNotifications() { return &m_newNotifications; }

    int unseenNotificationsCount() const { return m_unseenNotificationsCount; }
    void setUnseenNotificationsCount(int count);

    bool notificationSoundEnabled() const { return m_notificationSoundEnabled; }
    void setNotificationSoundEnabled(bool enabled);
    /// A file in the folder Resources/audio.
    void setSoundFile(const QString& fileName) { m_soundFile = fileName; }

    bool systemNotificationsAvailable() const;
    bool systemNotificationsEnabled() const { return m_systemNotificationsEnabled; }
    /// Ignored on a desktop without a notification service.
    void setSystemNotificationsEnabled(bool enabled);

    /// A `key` registers the notification for `hasNotification` and `closeNotification`. The notification closes when
    /// `context` is destroyed. A `silent` one goes straight to the full list, unregistered: pass `hasNotification(key)`
    /// to keep a repeated error from popping up twice.
    void pushNotification(NotificationData data, const QString& key = QString(), QPointer<QObject> context = nullptr,
                          bool silent = false);
    /// Pins a message of the maker's feed, unless it is on show already.
    void pushMessage(const Feedback::Message& message);
    /// A notice of five seconds that leaves no trace. `message` is HTML.
    Q_INVOKABLE void pushShortTermNotification(const QString& message,
                                               ::Notification::NotificationType::Type type = NotificationType::Done);
    /// Has no effect.
    Q_INVOKABLE void pushTestNotification(bool pin);

    /// True from the push under that key until the notification closes; `clearNotifications` does not end it.
    bool hasNotification(const QString& key) const { return m_keys.contains(key); }
    void closeNotification(const QString& key);
    Q_INVOKABLE void clearNotifications(bool clearDbEntries = true);

    /// Stores the persistent notifications that are not stored yet and, once the store has answered, adds what it holds
    /// to the list in place of those. Null only detaches the store, and drops the answer of one attached before.
    void setStorage(std::shared_ptr<Storage> storage);

signals:
    void notificationSoundEnabledChanged();
    /// Not emitted by the center.
    void notificationPushed(QSharedPointer<::Notification::Notification> notification);
    void systemNotificationsEnabledChanged();
    /// The desktop is asked in the background, so the answer comes after the center is made, and may change.
    void systemNotificationsAvailableChanged();
    void unseenNotificationsCountChanged();

protected:
    Center();

protected slots:
    void notificationAboutToClose(const QString& reason);
    void notificationCloseTriggered();
    void notificationActionTriggered(const QString& actionId);
    void notificationRemoveRequested();
    void onNotificationListChanged(const Base::ListChangedSignalArgs& args);

private:
    using NotificationPtr = QSharedPointer<Notification>;

    NotificationPtr notificationAt(int row) const;
    NotificationPtr sendingNotification() const;
    bool showsOnDesktop() const;
    void onSystemNotificationsAvailabilityChanged();
    QString analyticsLabel(const Notification& notification) const;

    void push(const NotificationPtr& notification, const QString& key, const QPointer<QObject>& context, bool silent);
    void announce(const NotificationPtr& notification, const QString& key);
    void dismiss(Notification& notification);
    void enforceLimit();
    void removeAt(int row);

    /// Runs `work` on the store after what was handed to it before; nothing without a store.
    void inStore(std::function<void(Storage&)> work) const;
    void store(Notification& notification);
    void removeFromStorage(const Notification& notification);
    void onStoredLoaded(quint64 attaching, const std::vector<StorageEntry>& entries);
    void clearOutdated();

    Base::NotifyList m_list;
    Base::NotifyListModel m_listModel{&m_list};
    NotificationsFilter m_userNotifications;
    NewNotificationsFilter m_newNotifications;
    /// A notification registered under a key, and its copy on the desktop, which outlasts its place in the lists.
    struct Keyed
    {
        QWeakPointer<Notification> notification;
        quint64 desktopCopy = 0;
    };

    QHash<QString, Keyed> m_keys;
    std::shared_ptr<Storage> m_storage;
    /// Counts the stores attached, so that only the last one's answer is taken.
    quint64 m_attachingNumber = 0;
    bool m_systemNotificationsEnabled = false;
    bool m_notificationSoundEnabled = false;
    QString m_soundFile;
    int m_unseenNotificationsCount = 0;
};

} // namespace Notification
