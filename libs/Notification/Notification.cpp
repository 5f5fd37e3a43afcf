#include <Notification/Notification.h>

#include <Base/text/Transform.h>
#include <Feedback/links/OpenLink.h>
#include <corvane/utils/MakeSharedHelper.h>

#include <QTextDocument>

namespace Notification {
namespace {

QString toPlainText(const QString& html)
{
    QTextDocument document;
    document.setHtml(html);
    return document.toPlainText();
}

} // namespace

QSharedPointer<Notification> Notification::create(NotificationData data)
{
    return QSharedPointer<corvane::MakeSharedHelper<Notification>>::create(std::move(data));
}

Notification::Notification(NotificationData data) : m_data(std::move(data))
{
    // A notice names outside things (a stack, a folder, a file) in its own words: each on the notice's line.
    m_data.title = Base::Transform::lineText(m_data.title);
    m_data.description = Base::Transform::lineText(m_data.description);
    watch(firstAction());
    watch(secondAction());
    for (const Thumbnail& thumbnail : std::as_const(m_data.thumbnails))
        watch(thumbnail.notificationAction());
}

Gui::SystemNotification Notification::systemNotification() const
{
    Gui::SystemNotification notification;
    notification.title = toPlainText(m_data.title);
    notification.text = toPlainText(m_data.description);
    return notification;
}

void Notification::close()
{
    close(CloseReason::closeClicked);
}

void Notification::remove()
{
    close(CloseReason::removeClicked);
}

void Notification::forceClose()
{
    close(CloseReason::forceClosed);
}

void Notification::close(const QString& reason)
{
    m_closing = true;
    emit aboutToClose(reason);
}

bool Notification::openLink(const QString& link) const
{
    // The program's own notifications hold no links: one in their markup came in with outside text, such as a name.
    return type() == NotificationType::Web && Feedback::openLink(link);
}

void Notification::actionHasTriggered()
{
    // A receiver may drop the last other reference.
    const auto self = sharedFromThis();
    const auto* const action = qobject_cast<const Action*>(sender());
    emit actionTriggered(idOf(action));
    if (action->closesNotification())
        close(CloseReason::actionTriggered);
}

void Notification::watch(const Action* action)
{
    // Several thumbnails may share one action.
    if (action)
        connect(action, &Action::actionTriggered, this, &Notification::actionHasTriggered, Qt::UniqueConnection);
}

QString Notification::idOf(const Action* action) const
{
    if (action == firstAction())
        return "button-1";
    if (action == secondAction())
        return "button-2";
    for (qsizetype index = 0; index < m_data.thumbnails.size(); ++index) {
        if (m_data.thumbnails[index].notificationAction() == action)
            return QString("thumbnail-%1").arg(index);
    }
    return {};
}

} // namespace Notification
