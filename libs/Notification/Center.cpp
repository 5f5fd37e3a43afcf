/*
 * Takes a notice from its push through the pop-up, the close and the removal, and keeps the store
 * in step. One list holds the notices, and two filters show it as the full list and as the pop-up
 * area. Closing has two steps: on `aboutToClose` the key is dropped, and the notice leaves the
 * pop-up area later, when `closeTriggered` comes back. The slots for notices find theirs through
 * `sender()`, so they must be reached by a signal, not called directly. Work on the store is
 * queued for the database's thread, and loaded entries come back to `onStoredLoaded`.
 */
#include <Notification/Center.h>

#include <Base/core/ApplicationDatabase.h>
#include <Base/core/Dispatch.h>
#include <Base/core/SettingsWriter.h>
#include <Base/log/Log.h>
#include <Base/system/FileSystem.h>
#include <Feedback/analytics/Analytics.h>
#include <Gui/system/SystemNotificationCenter.h>
#include <Multimedia/PlaySound.h>
#include <Notification/storage/Storage.h>

#include <boost/uuid/random_generator.hpp>
#include <boost/uuid/string_generator.hpp>
#include <boost/uuid/uuid_io.hpp>

#include <QDir>
#include <QGuiApplication>
#include <QSet>
#include <QTimer>

namespace Notification {
namespace {

constexpr char systemNotificationsKey[] = "Settings/systemNotificationsEnabled";
constexpr char soundKey[] = "Settings/notificationSoundEnabled";

constexpr int maximumCount = 200;
// Seven days convert to 604,800 seconds, the unit of the timestamps that `clearOutdated` compares.
constexpr std::chrono::seconds maximumAge = std::chrono::days(7);
constexpr qint64 shortTermSeconds = 5;

void reportEvent(const QString& action, const QString& label)
{
    Feedback::Analytics::addEvent("Notification", action, label);
}

// A notice without an analytics id is not reported. With the id "a", closed by its timer, the
// label is "a|TimerEnd".
void reportEvent(const QString& action, const Notification& notification, const QString& detail)
{
    if (!notification.analyticsId().isEmpty())
        reportEvent(action, notification.analyticsId() + "|" + detail);
}

QString toText(const boost::uuids::uuid& id)
{
    return QString::fromStdString(boost::uuids::to_string(id));
}

// What an entry does not hold, such as actions and thumbnails, keeps the defaults of
// `NotificationData`.
NotificationData restore(const StorageEntry& entry)
{
    NotificationData data;
    data.type = static_cast<Type>(entry.type);
    data.title = QString::fromStdString(entry.title);
    data.description = QString::fromStdString(entry.description);
    data.timestamp = entry.timestamp;
    // A restored notice belongs in the full list and must not pop up again.
    data.relevance = irrelevant;
    // Without an id the storage id stays empty, and `removeFromStorage` then leaves the store
    // alone.
    if (entry.id)
        data.storageId = toText(*entry.id);
    return data;
}

} // namespace

Center::Center()
{
    using Base::SettingsWriter;
    // Without a stored choice the setting follows the desktop, whose answer may come only later,
    // in `onSystemNotificationsAvailabilityChanged`.
    m_systemNotificationsEnabled =
        SettingsWriter::value(systemNotificationsKey, systemNotificationsAvailable()).toBool();
    m_notificationSoundEnabled = SettingsWriter::value(soundKey, false).toBool();

    m_userNotifications.setSourceModel(&m_listModel);
    m_userNotifications.sort(0, Qt::AscendingOrder);
    m_newNotifications.setSourceModel(&m_listModel);
    // Connected before the first push, because a notice gets its connections to the center on
    // entering `m_list` and loses them on leaving it.
    connect(&m_list, &Base::NotifyList::listChanged, this, &Center::onNotificationListChanged);
    if (auto* desktop = Gui::SystemNotificationCenter::instance())
        connect(desktop, &Gui::SystemNotificationCenter::availabilityChanged, this,
                &Center::onSystemNotificationsAvailabilityChanged);
}

Center::~Center()
{
    // Destroying one notification can close another, whose signals must not reach a center that is half gone.
    for (const auto& notification : m_list)
        notification->disconnect(this);
}

void Center::setUnseenNotificationsCount(int count)
{
    // `std::exchange` returns the old count, so writing the same value again emits nothing.
    if (std::exchange(m_unseenNotificationsCount, count) != count)
        emit unseenNotificationsCountChanged();
}

void Center::setNotificationSoundEnabled(bool enabled)
{
    if (std::exchange(m_notificationSoundEnabled, enabled) == enabled)
        return;
    emit notificationSoundEnabledChanged();
    Base::SettingsWriter::setValue(soundKey, m_notificationSoundEnabled);
}

bool Center::systemNotificationsAvailable() const
{
    return Gui::SystemNotificationCenter::isAvailable();
}

void Center::onSystemNotificationsAvailabilityChanged()
{
    emit systemNotificationsAvailableChanged();
    // Until the user chooses, the desktop's service is used wherever it is there.
    const bool available = systemNotificationsAvailable();
    // The order of the tests matters: with a stored choice the exchange does not run, and the
    // setting stays as the user left it.
    if (!Base::SettingsWriter::value(systemNotificationsKey).isValid() &&
        std::exchange(m_systemNotificationsEnabled, available) != available)
        emit systemNotificationsEnabledChanged();
}

void Center::setSystemNotificationsEnabled(bool enabled)
{
    // An ignored request is not stored either, so it does not count as the user's choice and the
    // setting goes on following the desktop.
    if (m_systemNotificationsEnabled == enabled || !systemNotificationsAvailable())
        return;
    m_systemNotificationsEnabled = enabled;
    emit systemNotificationsEnabledChanged();
    Base::SettingsWriter::setValue(systemNotificationsKey, m_systemNotificationsEnabled);
}

void Center::pushNotification(NotificationData data, const QString& key, QPointer<QObject> context, bool silent)
{
    push(Notification::create(std::move(data)), key, context, silent);
}

void Center::pushMessage(const Feedback::Message& message)
{
    // A message without an id passes here each time, because `announce` registers no empty key.
    if (hasNotification(message.id))
        return;

    NotificationData data;
    data.type = NotificationType::Web;
    data.title = message.title;
    data.description = message.content;
    // The id "7" with the analytics id "news" gives "7:news".
    data.analyticsId = message.id.isEmpty() ? message.analyticsId : message.id + ":" + message.analyticsId;
    // A pinned notice gets no timer in `announce`, so it does not close by itself.
    data.pin = true;
    // Only the first action becomes a button, and a click on it closes the notice as well.
    if (!message.actions.isEmpty())
        data.firstAction = std::make_unique<Action>(message.actions.first().title, message.actions.first().url, true);
    pushNotification(std::move(data), message.id);
}

void Center::pushShortTermNotification(const QString& message, NotificationType::Type type)
{
    NotificationData data;
    data.type = type;
    data.title = message;
    data.displaySeconds = shortTermSeconds;
    // Keeps the notice out of the store and the unseen count, and makes `dismiss` take it off the
    // list altogether.
    data.persistent = false;
    pushNotification(std::move(data));
}

void Center::pushTestNotification(bool /*pin*/) {}

void Center::closeNotification(const QString& key)
{
    // An unknown key gives a default entry, with no notification and the desktop copy 0, which
    // stands for none.
    const Keyed keyed = m_keys.value(key);
    if (const NotificationPtr notification = keyed.notification.toStrongRef())
        return notification->forceClose();
    // Cleared from the lists, it may still show on the desktop.
    Gui::SystemNotificationCenter::withdraw(keyed.desktopCopy);
}

void Center::clearNotifications(bool clearDbEntries)
{
    // The keys stay, so that `closeNotification` can still withdraw a desktop copy. Entries left
    // in the store come back when a store is next attached.
    m_list.clear();
    if (clearDbEntries)
        inStore([](Storage& storage) { storage.clear(); });
}

void Center::setStorage(std::shared_ptr<Storage> storage)
{
    m_storage = std::move(storage);
    // Raised before the null check, so that detaching makes a pending answer stale too: one asked
    // for under number 1 is ignored once the counter is at 2.
    const quint64 attaching = ++m_attachingNumber;
    if (!m_storage)
        return;

    // The notices on show that are not persistent tell of the moment alone, as they would after the store came.
    for (int row = 0; row < m_list.count(); ++row) {
        if (const NotificationPtr notification = notificationAt(row);
            notification->isPersistent() && notification->storageId().isEmpty())
            store(*notification);
    }
    // Carries the entries from the database's thread back to this one, the only one that may touch
    // the list.
    auto loaded = Base::Dispatch::executableInContextThread(
        this, [this, attaching](const std::vector<StorageEntry>& entries) { onStoredLoaded(attaching, entries); });
    // Queued behind the writes above, so the answer includes the notices just stored;
    // `onStoredLoaded` recognises them by their ids and does not list them twice.
    inStore([loaded = std::move(loaded)](Storage& storage) { loaded(storage.load()); });
}

void Center::notificationAboutToClose(const QString& reason)
{
    const NotificationPtr notification = sendingNotification();
    if (!notification)
        return;

    // The key is free from the announcement on, without waiting for the view, so the same key can
    // be pushed again at once.
    m_keys.removeIf([&](const auto& entry) { return entry.value().notification == notification; });
    // Only a close by the owner takes back the desktop copy, because only then is the message no
    // longer true.
    if (reason == CloseReason::forceClosed)
        Gui::SystemNotificationCenter::withdraw(notification->desktopCopy());
    if (reason == CloseReason::closeClicked || reason == CloseReason::actionTriggered) {
        // The floor keeps the count from going negative when a view has set it to 0 while the
        // notice was still showing.
        m_unseenNotificationsCount = std::max(0, m_unseenNotificationsCount - 1);
        emit unseenNotificationsCountChanged();
    }
    reportEvent("Close", *notification, reason);
}

void Center::notificationCloseTriggered()
{
    // The store is not touched: a persistent notice stays in the full list until
    // `notificationRemoveRequested` or a limit takes it out.
    if (const NotificationPtr notification = sendingNotification())
        dismiss(*notification);
}

void Center::notificationActionTriggered(const QString& actionId)
{
    if (const NotificationPtr notification = sendingNotification())
        reportEvent("Triggered", *notification, actionId);
}

void Center::notificationRemoveRequested()
{
    removeAt(m_list.indexOf(sender()));
}

void Center::onNotificationListChanged(const Base::ListChangedSignalArgs& args)
{
    // Another strong reference may keep a notice alive after it has left the list, and its later
    // signals must not reach slots that look it up there.
    for (const auto& item : args.oldItems())
        item->disconnect(this);

    for (const auto& item : args.newItems()) {
        const auto* const notification = qobject_cast<const Notification*>(item.data());
        connect(notification, &Notification::aboutToClose, this, &Center::notificationAboutToClose);
        connect(notification, &Notification::closeTriggered, this, &Center::notificationCloseTriggered);
        connect(notification, &Notification::actionTriggered, this, &Center::notificationActionTriggered);
        connect(notification, &Notification::removeRequested, this, &Center::notificationRemoveRequested);
    }
}

Center::NotificationPtr Center::notificationAt(int row) const
{
    return m_list.at(row).objectCast<Notification>();
}

Center::NotificationPtr Center::sendingNotification() const
{
    // The strong pointer keeps the sender alive while a slot takes it off the list.
    return notificationAt(m_list.indexOf(sender()));
}

bool Center::showsOnDesktop() const
{
    // `focusWindow()` is null when no window of the application has the focus.
    return m_systemNotificationsEnabled && !QGuiApplication::focusWindow();
}

QString Center::analyticsLabel(const Notification& notification) const
{
    // For a pinned notice with the id "a" and the sound on, while a window has the focus, the
    // label is "a|pinned|sound".
    QStringList parts{notification.analyticsId()};
    if (notification.pin())
        parts << "pinned";
    if (m_notificationSoundEnabled)
        parts << "sound";
    if (showsOnDesktop())
        parts << "system";
    return parts.join('|');
}

void Center::push(const NotificationPtr& notification, const QString& key, const QPointer<QObject>& context,
                  bool silent)
{
    // A silent persistent notice is marked irrelevant before it enters the list, so that it does
    // not flash up in the pop-up area.
    if (silent)
        dismiss(*notification);
    else
        announce(notification, key);

    // A silent notice that is not persistent belongs in neither list, and no timer would ever close it.
    if (!silent || notification->isPersistent())
        m_list.prepend(notification);
    if (notification->isPersistent()) {
        store(*notification);
        setUnseenNotificationsCount(m_unseenNotificationsCount + 1);
    }
    // Follows the insertion, so that the new notice counts towards the limit.
    enforceLimit();

    // The notice is the receiver, so Qt drops the connection if the notice is destroyed before its
    // context.
    if (context)
        connect(context, &QObject::destroyed, notification.data(), &Notification::forceClose);
    if (!notification->analyticsId().isEmpty())
        reportEvent("Show", analyticsLabel(*notification));
}

void Center::announce(const NotificationPtr& notification, const QString& key)
{
    // Delivered before the key is registered, because the key's entry takes over the number of the
    // desktop copy.
    if (showsOnDesktop())
        notification->setDesktopCopy(Gui::SystemNotificationCenter::deliver(notification->systemNotification()));

    if (!notification->pin()) {
        // The weak reference keeps the timer from prolonging the life of a removed notice. One
        // that is closing already is left alone, so that the timer does not announce its close
        // again.
        QTimer::singleShot(std::chrono::seconds(notification->displaySeconds()), this,
                           [weak = notification.toWeakRef()] {
                               if (const NotificationPtr shown = weak.toStrongRef(); shown && !shown->isClosing())
                                   shown->close(CloseReason::timerEnd);
                           });
    }

    // A key in use passes to the newer notice. When the older one closes, the key stays, because
    // `notificationAboutToClose` compares notices and not keys.
    if (!key.isEmpty())
        m_keys.insert(key, {notification, notification->desktopCopy()});

    if (m_notificationSoundEnabled) {
        const QDir sounds(Base::FileSystem::customLocation(Base::FileSystem::ResourcesLocation, "audio"));
        Multimedia::playSound(sounds.absoluteFilePath(m_soundFile));
    }
}

void Center::dismiss(Notification& notification)
{
    if (notification.isPersistent()) {
        // The setter emits no signal, so the filter has to be told to look again.
        notification.setRelevance(irrelevant);
        m_newNotifications.refilter();
    } else {
        m_list.removeAt(m_list.indexOf(&notification));
    }
}

void Center::enforceLimit()
{
    // Row 200 is the 201st, the first beyond the limit. It is mapped back because `removeAt`
    // counts the rows of `m_list`, not those of the filter.
    if (m_userNotifications.rowCount() > maximumCount)
        removeAt(m_userNotifications.mapToSource(m_userNotifications.index(maximumCount, 0)).row());
}

void Center::removeAt(int row)
{
    if (const NotificationPtr notification = notificationAt(row)) {
        removeFromStorage(*notification);
        m_list.removeAt(row);
    }
}

void Center::inStore(std::function<void(Storage&)> work) const
{
    if (!m_storage)
        return;
    // The work holds its own reference to the store, which therefore lives until the work has run,
    // even if `setStorage` replaces it meanwhile.
    Base::ApplicationDatabase::runInTurn([storage = m_storage, work = std::move(work)] { work(*storage); });
}

void Center::store(Notification& notification)
{
    if (!m_storage)
        return;
    // The id is made here, so that the notice knows it at once and a later removal follows the write in turn.
    StorageEntry entry{.id = boost::uuids::random_generator()(),
                       .title = notification.title().toStdString(),
                       .description = notification.description().toStdString(),
                       .type = notification.type(),
                       .timestamp = QDateTime::currentSecsSinceEpoch()};
    // Read here because the next statement moves `entry` away.
    notification.setStorageId(toText(*entry.id));
    inStore([entry = std::move(entry)](Storage& storage) { storage.add(entry); });
}

void Center::removeFromStorage(const Notification& notification)
{
    if (!m_storage || notification.storageId().isEmpty())
        return;
    try {
        // The id is parsed while the capture is made, on this thread, so that the `catch` below
        // gets the exception for a malformed one. Inside the queued work it would be thrown out of
        // its reach.
        inStore([id = boost::uuids::string_generator()(notification.storageId().toStdString())](Storage& storage) {
            storage.remove(id);
        });
    } catch (const std::exception&) {
        Base::Log::error("Notification::Center", "Error during lexical cast");
    }
}

void Center::onStoredLoaded(quint64 attaching, const std::vector<StorageEntry>& entries)
{
    if (attaching != m_attachingNumber)
        return;
    // What the store holds replaces the notices that it holds already: those stored as it was attached.
    QSet<QString> storedIds;
    Base::NotifyList::Items loaded;
    for (const StorageEntry& entry : entries) {
        NotificationData data = restore(entry);
        // Copied before the next statement moves `data` into the notification.
        storedIds.insert(data.storageId);
        loaded << Notification::create(std::move(data));
    }
    // Runs backwards, because a removal shifts only rows that have been checked already. It
    // changes `m_list` directly: the center's own `removeAt` would delete the entries from the
    // store too.
    for (int row = m_list.count() - 1; row >= 0; --row) {
        if (storedIds.contains(notificationAt(row)->storageId()))
            m_list.removeAt(row);
    }
    m_list.append(loaded);
    // Entries older than a week leave the list and, through `removeAt`, the store as well.
    clearOutdated();
}

void Center::clearOutdated()
{
    // At the time 1,000,000 the bound is 395,200: a notice of 395,199 goes, one of exactly 395,200
    // stays.
    const qint64 oldestKept = QDateTime::currentSecsSinceEpoch() - maximumAge.count();
    const int countBefore = m_list.count();
    for (int row = countBefore - 1; row >= 0; --row) {
        if (notificationAt(row)->timestamp() < oldestKept)
            removeAt(row);
    }
    // With 12 notices before and 9 after, the label is "3"; a pass that removes nothing is not
    // reported.
    if (m_list.count() < countBefore)
        reportEvent("ClearOutdated", QString::number(countBefore - m_list.count()));
}

} // namespace Notification
