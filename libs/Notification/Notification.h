#pragma once

#include <Gui/system/SystemNotification.h>
#include <Notification/NotificationData.h>

#include <QSharedPointer>

namespace Notification {

/// The reasons that `Notification::aboutToClose` gives.
namespace CloseReason {
inline constexpr char closeClicked[] = "CloseClicked";
inline constexpr char removeClicked[] = "RemoveClicked";
inline constexpr char forceClosed[] = "ForceClosed";
inline constexpr char actionTriggered[] = "ActionTriggered";
inline constexpr char timerEnd[] = "TimerEnd";
} // namespace CloseReason

/// The relevance of a notification that no longer belongs in the pop-up area.
inline constexpr char irrelevant[] = "irrelevant";

/// One message to the user, as the views see it. It only announces that it wants to close: a view fades it out and
/// then emits `closeTriggered` or `removeRequested`, on which the center acts. GUI thread only.
class Notification : public QObject, public QEnableSharedFromThis<Notification>
{
    Q_OBJECT
    Q_PROPERTY(::Notification::NotificationType::Type type READ type CONSTANT)
    Q_PROPERTY(::Notification::NotificationHighlight::Highlight highlight READ highlight CONSTANT)
    Q_PROPERTY(QString title READ title CONSTANT)
    Q_PROPERTY(QString description READ description CONSTANT)
    Q_PROPERTY(::Notification::ThumbnailList thumbnails READ thumbnails CONSTANT)
    Q_PROPERTY(::Notification::Action* firstAction READ firstAction CONSTANT)
    Q_PROPERTY(::Notification::Action* secondAction READ secondAction CONSTANT)
    Q_PROPERTY(QDateTime time READ time CONSTANT)
    Q_PROPERTY(qint64 timestamp READ timestamp CONSTANT)
    Q_PROPERTY(bool pin READ pin CONSTANT)

public:
    static QSharedPointer<Notification> create(NotificationData data);

    NotificationType::Type type() const { return m_data.type; }
    NotificationHighlight::Highlight highlight() const { return m_data.highlight; }
    /// Both are rich text on one line: whatever a caller put in them, no line end or other control character stays
    /// (`Base::Transform::lineText`).
    QString title() const { return m_data.title; }
    QString description() const { return m_data.description; }
    ThumbnailList thumbnails() const { return m_data.thumbnails; }
    Action* firstAction() const { return m_data.firstAction.get(); }
    Action* secondAction() const { return m_data.secondAction.get(); }
    QDateTime time() const { return QDateTime::fromSecsSinceEpoch(m_data.timestamp); }
    qint64 timestamp() const { return m_data.timestamp; }
    bool pin() const { return m_data.pin; }

    QString analyticsId() const { return m_data.analyticsId; }
    qint64 displaySeconds() const { return m_data.displaySeconds; }
    bool isPersistent() const { return m_data.persistent; }
    QString relevance() const { return m_data.relevance; }
    void setRelevance(const QString& relevance) { m_data.relevance = relevance; }
    QString storageId() const { return m_data.storageId; }
    void setStorageId(const QString& storageId) { m_data.storageId = storageId; }

    /// The same message in plain text, for the desktop.
    Gui::SystemNotification systemNotification() const;
    /// That message as the desktop shows it, numbered by `Gui::SystemNotificationCenter::deliver`; 0 for none.
    quint64 desktopCopy() const { return m_desktopCopy; }
    void setDesktopCopy(quint64 copy) { m_desktopCopy = copy; }

    /// The user has closed the pop-up.
    Q_INVOKABLE void close();
    /// The user has removed the entry from the full list.
    Q_INVOKABLE void remove();
    /// Emits `aboutToClose`, even if the notification is closing already.
    void close(const QString& reason);
    Q_INVOKABLE bool isClosing() const { return m_closing; }
    /// A link in the title or text, clicked. Only a message of the maker's feed has links to open, and those open as
    /// `Feedback::openLink` allows; false for any other.
    Q_INVOKABLE bool openLink(const QString& link) const;

signals:
    /// The id is "button-1", "button-2", or "thumbnail-" and the picture's position from 0.
    void actionTriggered(const QString& actionId);
    void aboutToClose(const QString& reason);
    void closeTriggered();
    void removeRequested();

public slots:
    void forceClose();

protected:
    explicit Notification(NotificationData data);

private slots:
    void actionHasTriggered();

private:
    void watch(const Action* action);
    QString idOf(const Action* action) const;

    NotificationData m_data;
    quint64 m_desktopCopy = 0;
    bool m_closing = false;
};

} // namespace Notification
