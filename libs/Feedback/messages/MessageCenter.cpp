/*
 * Runs the message cycle on one single-shot timer. `reload` sends the request, `onReply` sorts out
 * failures and hands the body to a worker, and `onExtracted` takes the result back and lets
 * `deliver` emit. The timer is armed again only where a cycle ends, so fetches do not overlap
 * unless `reload` is also called from outside.
 */
#include "MessageCenter.h"

#include <Base/core/Dispatch.h>
#include <Base/core/SettingsWriter.h>
#include <Base/log/RequestResult.h>
#include <Feedback/analytics/Analytics.h>
#include <Feedback/feeds/FeedGuard.h>

#include <corvane/http/requests/HttpRequestsPool.h>
#include <corvane/http/text/HttpError.h>
#include <corvane/http/text/ResponseHelpers.h>

#include <QFutureWatcher>
#include <QtConcurrentRun>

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
    // This is the whole interval that the timer was started with, not what remains of it.
    return m_timer.intervalAsDuration();
}

void MessageCenter::reload()
{
    corvane::http::HttpSimpleRequest request;
    request.url = m_settings.messagesUrl.toStdString();
    // Reading stops there: a larger feed is refused all the same.
    request.bodyLimit = FeedGuard::maxXmlBytes;
    m_requestsPool->perform(
        request, true,
        Base::Dispatch::executableInContextThread(this, Base::Dispatch::bind(&MessageCenter::onReply, this)));
}

void MessageCenter::onReply(const corvane::http::HttpSimpleResponse& response)
{
    if (Analytics::isCreated())
        Analytics::addEvent("Request", "ConfigDownloadResult", Base::requestResultToString(response));
    Base::logRequestResult(response);
    // Tested ahead of the general failure below, so that a feed cut off at the limit is logged as
    // a refusal.
    if (response.error == corvane::http::error::body_too_large)
        return onExtracted({{}, FeedGuard::xmlSizeRefusal()});
    if (!corvane::http::IsSuccess(response)) {
        m_timer.start(m_intervals.later);
        return;
    }
    m_log.info("extracting messages");
    // A feed may be large; it is read on a worker thread, and its messages come back here.
    auto* watcher = new QFutureWatcher<Extraction>(this);
    // The watcher is a child of this object, which is also the context of the connection: once the
    // center is destroyed, no result is delivered.
    connect(watcher, &QFutureWatcher<Extraction>::finished, this, [this, watcher] {
        watcher->deleteLater();
        onExtracted(watcher->result());
    });
    // The worker gets its own copies of the reader and the body, so it may outlast this object.
    // The moment for the date rules is fixed here, before the worker starts.
    watcher->setFuture(
        QtConcurrent::run([reader = MessageFeedReader(m_settings.installation, QDateTime::currentDateTime()),
                           feed = QByteArray::fromStdString(response.body)]() -> Extraction {
            if (QString refusal = FeedGuard::xmlRefusal(feed); !refusal.isEmpty())
                return {{}, std::move(refusal)};
            return {reader.read(feed), QString()};
        }));
}

void MessageCenter::onExtracted(const Extraction& extraction)
{
    if (!extraction.refusal.isEmpty()) {
        m_log.warning("refused the message feed: " + extraction.refusal);
        m_timer.start(m_intervals.later);
        return;
    }
    m_log.info(QString("extracted %1 messages").arg(extraction.messages.size()));
    m_timer.start(deliver(extraction.messages) ? m_intervals.later : m_intervals.soon);
}

// The walk stops after the first message without a stored key, unless that is the last one. Take a
// permanent P shown before, then new A and B: one fetch emits P and A and returns false, the next
// emits P and B and returns true.
bool MessageCenter::deliver(const QList<Message>& messages)
{
    using Base::SettingsWriter;
    for (qsizetype i = 0; i < messages.size(); ++i) {
        const Message& message = messages[i];
        const QString key = QString("MessageCenter/%1").arg(message.id);
        const bool shown = SettingsWriter::value(key, false).toBool();
        if (shown && !message.permanent) {
            m_log.info(QString("Filtered message \"%1\" (shown=%2 && !message.permanent=%3)")
                           .arg(message.title)
                           .arg(shown ? 1 : 0)
                           .arg(message.permanent ? 0 : 1));
            continue;
        }
        // Stored before the signal goes out, so the message counts as delivered whatever its
        // receivers do with it.
        SettingsWriter::setValue(key, true);
        emit messageReceived(message);
        if (!shown && i + 1 < messages.size())
            return false;
    }
    return true;
}

} // namespace Feedback
