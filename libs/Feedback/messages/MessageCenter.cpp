#include "MessageCenter.h"

#include <Base/core/Dispatch.h>
#include <Base/log/RequestResult.h>
#include <Feedback/analytics/Analytics.h>

#include <corvane/http/requests/HttpRequestsPool.h>
#include <corvane/http/text/ResponseHelpers.h>

#include <QSettings>

namespace Feedback {

MessageCenter::MessageCenter(Settings settings, std::shared_ptr<corvane::http::HttpRequestsPool> requestsPool,
                             QObject* parent, Intervals intervals)
    : QObject(parent), m_settings(std::move(settings)), m_requestsPool(std::move(requestsPool)), m_intervals(intervals)
{
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, &MessageCenter::reload);
}

void MessageCenter::start()
{
    if (m_settings.messagesUrl.isEmpty())
        return;
    m_timer.start(m_intervals.first);
}

std::optional<std::chrono::milliseconds> MessageCenter::nextReload() const
{
    if (!m_timer.isActive())
        return std::nullopt;
    return m_timer.intervalAsDuration();
}

void MessageCenter::reload()
{
    corvane::http::HttpSimpleRequest request;
    request.url = m_settings.messagesUrl.toStdString();
    m_requestsPool->perform(
        request, true,
        Base::Dispatch::executableInContextThread(this, Base::Dispatch::bind(&MessageCenter::onReply, this)));
}

void MessageCenter::onReply(const corvane::http::HttpSimpleResponse& response)
{
    if (Analytics::isCreated())
        Analytics::addEvent("Request", "ConfigDownloadResult", Base::requestResultToString(response));
    Base::logRequestResult(response);
    bool walkedAll = true;
    if (corvane::http::IsSuccess(response)) {
        m_log.info("extracting messages");
        const QList<Message> messages = MessageFeedReader(m_settings.installation, QDateTime::currentDateTime())
                                            .read(QByteArray::fromStdString(response.body));
        m_log.info(QString("extracted %1 messages").arg(messages.size()));
        walkedAll = deliver(messages);
    }
    m_timer.start(walkedAll ? m_intervals.later : m_intervals.soon);
}

bool MessageCenter::deliver(const QList<Message>& messages)
{
    QSettings settings;
    for (qsizetype i = 0; i < messages.size(); ++i) {
        const Message& message = messages[i];
        const QString key = QString("MessageCenter/%1").arg(message.id);
        const bool shown = settings.value(key, false).toBool();
        if (shown && !message.permanent) {
            m_log.info(QString("Filtered message \"%1\" (shown=%2 && !message.permanent=%3)")
                           .arg(message.title)
                           .arg(shown ? 1 : 0)
                           .arg(message.permanent ? 0 : 1));
            continue;
        }
        settings.setValue(key, true);
        emit messageReceived(message);
        if (!shown && i + 1 < messages.size())
            return false;
    }
    return true;
}

} // namespace Feedback
