#pragma once

#include <Feedback/messages/Message.h>

#include <QDateTime>
#include <QList>

class QDomElement;

namespace Feedback {

/// Reads the message feed, an XML document of "message" elements, into the messages that apply to this
/// installation: its platform, country, version and launch count, and the moment of reading. Titles and
/// contents come out as `FeedMarkup` allows them.
class MessageFeedReader
{
public:
    struct Installation
    {
        QString version;
        QString platform;
        QString countryCode;
        int launchCount = 0;
    };

    MessageFeedReader(Installation installation, QDateTime now);

    /// In feed order; empty for a feed that is not well-formed.
    QList<Message> read(const QByteArray& feed) const;

private:
    bool applies(const QDomElement& message) const;
    bool matchesNames(const QDomElement& message, const QString& list, const QString& item, const QString& attribute,
                      const QString& value) const;
    bool withinDates(const QDomElement& date) const;
    bool withinVersions(const QDomElement& version) const;
    bool withinLaunches(const QDomElement& launch) const;
    static Message toMessage(const QDomElement& element);

    const Installation m_installation;
    const QDateTime m_now;
};

} // namespace Feedback
