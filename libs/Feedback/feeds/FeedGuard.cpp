#include "FeedGuard.h"

#include <QXmlStreamReader>

#include <nlohmann/json.hpp>

#include <stdexcept>

namespace Feedback {

namespace {

QString tooDeep()
{
    return QString("it nests deeper than %1 levels").arg(FeedGuard::maxDepth);
}

/// `kind` names what is counted: "XML elements" or "JSON values".
QString tooMany(const char* kind)
{
    return QString("it holds more than %1 %2").arg(FeedGuard::maxItems).arg(kind);
}

/// Ends a JSON parse that passes a bound.
struct Refused : std::runtime_error
{
    using std::runtime_error::runtime_error;
};

} // namespace

QString FeedGuard::xmlSizeRefusal()
{
    return QString("it is larger than %1 bytes").arg(maxXmlBytes);
}

QString FeedGuard::xmlRefusal(const QByteArray& feed)
{
    if (feed.size() > maxXmlBytes)
        return xmlSizeRefusal();
    QXmlStreamReader reader(feed);
    // As the feeds' readers do: a prefix that no namespace declares would otherwise end the count at the first
    // element, and leave the rest of the feed to them unchecked.
    reader.setNamespaceProcessing(false);
    int depth = 0;
    int items = 0;
    while (!reader.atEnd()) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        if (token == QXmlStreamReader::EndElement) {
            --depth;
        } else if (token == QXmlStreamReader::StartElement) {
            if (++depth > maxDepth)
                return tooDeep();
            if (++items > maxItems)
                return tooMany("XML elements");
        }
    }
    return {};
}

nlohmann::json FeedGuard::parseJson(const std::string& feed, QString& refusal, QString& parseError)
{
    int items = 0;
    // The callback sees every value as the parser meets it, before the document grows deeper or larger.
    const auto bound = [&items](int depth, nlohmann::json::parse_event_t event, nlohmann::json&) {
        using Event = nlohmann::json::parse_event_t;
        if (depth > maxDepth)
            throw Refused(tooDeep().toStdString());
        if ((event == Event::value || event == Event::object_start || event == Event::array_start) &&
            ++items > maxItems)
            throw Refused(tooMany("JSON values").toStdString());
        return true;
    };
    try {
        return nlohmann::json::parse(feed, bound);
    } catch (const Refused& error) {
        refusal = QString::fromStdString(error.what());
    } catch (const nlohmann::json::parse_error& error) {
        parseError = QString::fromStdString(error.what());
    }
    return nullptr;
}

} // namespace Feedback
