#pragma once

#include <Feedback/FeedbackChannel.h>
#include <Feedback/messages/Message.h>
#include <Feedback/messages/MessageFeedReader.h>

#include <Base/log/Logger.h>

#include <QObject>
#include <QTimer>

#include <chrono>
#include <memory>

namespace corvane::http {
class HttpRequestsPool;
struct HttpSimpleResponse;
} // namespace corvane::http

namespace Feedback {

/// The cycle of `MessageCenter`.
struct MessageIntervals
{
    std::chrono::milliseconds first = std::chrono::seconds(30);
    /// After a fetch that left new messages behind.
    std::chrono::milliseconds soon = std::chrono::minutes(15);
    std::chrono::milliseconds later = std::chrono::hours(6);
};

/// Delivers the maker's in-app messages, on the GUI thread: it fetches the message feed on a cycle of its
/// own, reads it on a worker thread within the bounds of `FeedGuard` (a feed beyond them is refused with a
/// warning in the log), keeps what applies to this installation and emits at most one message never
/// delivered before per fetch (after the permanent ones ahead of it). Delivered messages are remembered in the settings
/// under "MessageCenter/<id>".
class MessageCenter : public QObject
{
    Q_OBJECT

public:
    struct Settings
    {
        QString messagesUrl;
        QString shortName;
        MessageFeedReader::Installation installation;
    };

    using Intervals = MessageIntervals;

    MessageCenter(Settings settings, std::shared_ptr<corvane::http::HttpRequestsPool> requestsPool,
                  QObject* parent = nullptr, Intervals intervals = {});

    /// Starts the cycle; the first fetch follows after the first interval. Without a feed address there is none.
    void start();
    /// When the next fetch comes, if one is planned.
    std::optional<std::chrono::milliseconds> nextReload() const;

signals:
    void messageReceived(Feedback::Message message);

public slots:
    void reload();

private:
    /// What a worker read of a feed.
    struct Extraction
    {
        QList<Message> messages;
        /// Why the feed was refused, if it was.
        QString refusal;
    };

    void onReply(const corvane::http::HttpSimpleResponse& response);
    void onExtracted(const Extraction& extraction);
    /// Delivers; true when it walked the whole list.
    bool deliver(const QList<Message>& messages);

    const Settings m_settings;
    const std::shared_ptr<corvane::http::HttpRequestsPool> m_requestsPool;
    const Intervals m_intervals;
    QTimer m_timer;
    Base::Logger<FeedbackChannel, MessageCenter> m_log;
};

} // namespace Feedback
