/*
 * Turns the feed's XML into `Message` values. `read` walks the "message" elements directly under
 * the root, `applies` tests each against the installation and the moment given at construction,
 * and `toMessage` converts those that pass. A missing rule limits nothing, because an absent
 * element or attribute reads as an empty string. The members are constant, so a copy of the reader
 * can work on another thread.
 */
#include "MessageFeedReader.h"

#include <Base/text/Version.h>
#include <Feedback/feeds/FeedMarkup.h>

#include <QDomDocument>

namespace Feedback {

namespace {

/// A rule's number; one that is no number reads as 0.
int number(const QString& text)
{
    // An unreadable minimum thus admits launch counts from 0 up, while an unreadable maximum
    // admits none of them.
    return text.toInt();
}

} // namespace

MessageFeedReader::MessageFeedReader(Installation installation, QDateTime now)
    : m_installation(std::move(installation)), m_now(std::move(now))
{}

QList<Message> MessageFeedReader::read(const QByteArray& feed) const
{
    QDomDocument document;
    if (!document.setContent(feed))
        return {};
    QList<Message> messages;
    const QDomElement root = document.documentElement();
    for (QDomElement element = root.firstChildElement("message"); !element.isNull();
         element = element.nextSiblingElement("message")) {
        if (applies(element))
            messages.append(toMessage(element));
    }
    return messages;
}

// Every rule has to hold. The id is required because `MessageCenter` remembers deliveries by it:
// messages without one would share a single key, and showing one would hide the others.
bool MessageFeedReader::applies(const QDomElement& message) const
{
    return matchesNames(message, "platforms", "platform", "name", m_installation.platform) &&
           matchesNames(message, "countries", "country", "code", m_installation.countryCode) &&
           withinDates(message.firstChildElement("date")) && withinVersions(message.firstChildElement("version")) &&
           withinLaunches(message.firstChildElement("launch")) && !message.firstChildElement("id").text().isEmpty() &&
           !message.firstChildElement("content").text().isEmpty();
}

// One matching item is enough, whatever its case. A list that is absent or has no items restricts
// nothing, so the result after the loop depends on whether there was any item to match.
bool MessageFeedReader::matchesNames(const QDomElement& message, const QString& list, const QString& item,
                                     const QString& attribute, const QString& value) const
{
    const QDomElement names = message.firstChildElement(list);
    bool restricted = false;
    for (QDomElement name = names.firstChildElement(item); !name.isNull(); name = name.nextSiblingElement(item)) {
        restricted = true;
        if (name.attribute(attribute).compare(value, Qt::CaseInsensitive) == 0)
            return true;
    }
    return !restricted;
}

/// A bound that does not parse is earlier than any moment: it holds nothing back, and ends everything.
bool MessageFeedReader::withinDates(const QDomElement& date) const
{
    const QString from = date.attribute("from");
    const QString to = date.attribute("to");
    const auto parse = [](const QString& text) { return QDateTime::fromString(text, Qt::RFC2822Date); };
    if (!from.isEmpty() && parse(from).isValid() && m_now < parse(from))
        return false;
    // Both bounds are inclusive: a message whose "to" is exactly `m_now` still applies.
    return to.isEmpty() || (parse(to).isValid() && m_now <= parse(to));
}

bool MessageFeedReader::withinVersions(const QDomElement& version) const
{
    const QString& running = m_installation.version;
    const QString exact = version.attribute("exact");
    const QString minimum = version.attribute("minimum");
    const QString maximum = version.attribute("maximum");
    // Minimum and maximum are both inclusive, since only a strictly lower or higher version is
    // turned away. "exact" compares the text itself, so "2.0" does not match "2.0.0".
    return (exact.isEmpty() || exact == running) && (minimum.isEmpty() || !Base::Version::isLess(running, minimum)) &&
           (maximum.isEmpty() || !Base::Version::isLess(maximum, running));
}

// Unlike for versions, the maximum is exclusive: a minimum of 3 and a maximum of 5 admit launches
// 3 and 4. An "each" of 5 admits 10 but not 12. Its test for 0 has to come before the remainder,
// which would otherwise divide by zero.
bool MessageFeedReader::withinLaunches(const QDomElement& launch) const
{
    const int count = m_installation.launchCount;
    const QString exact = launch.attribute("exact");
    const QString minimum = launch.attribute("minimum");
    const QString maximum = launch.attribute("maximum");
    const QString each = launch.attribute("each");
    // An "each" of 0 names no launch at all.
    return (exact.isEmpty() || count == number(exact)) && (minimum.isEmpty() || count >= number(minimum)) &&
           (maximum.isEmpty() || count < number(maximum)) &&
           (each.isEmpty() || (number(each) != 0 && count % number(each) == 0));
}

Message MessageFeedReader::toMessage(const QDomElement& element)
{
    Message message;
    message.id = element.firstChildElement("id").text();
    // The text is not trimmed, so "TRUE" counts but "true" with spaces around it does not.
    message.permanent = element.firstChildElement("permanent").text().toLower() == "true";
    const QString title = element.firstChildElement("title").text();
    message.title = FeedMarkup::sanitize(title);
    const QDomElement analyticsId = element.firstChildElement("analyticsId");
    // Without the element the title stands in as the feed wrote it, before its markup is cut down.
    // An element that is there but empty gives an empty id.
    message.analyticsId = analyticsId.isNull() ? title : analyticsId.text();
    message.content = FeedMarkup::sanitize(element.firstChildElement("content").text());
    const QDomElement actions = element.firstChildElement("actions");
    for (QDomElement action = actions.firstChildElement("action"); !action.isNull();
         action = action.nextSiblingElement("action"))
        message.actions.append({FeedMarkup::sanitize(action.attribute("title")), action.attribute("url")});
    const QDomElement attributes = element.firstChildElement("attributes");
    // When a name occurs twice, the later value replaces the earlier one.
    for (QDomElement attribute = attributes.firstChildElement("attribute"); !attribute.isNull();
         attribute = attribute.nextSiblingElement("attribute"))
        message.attributes.insert(attribute.attribute("name"), attribute.attribute("value"));
    return message;
}

} // namespace Feedback
