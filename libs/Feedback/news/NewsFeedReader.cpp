/*
 * Turns the parsed news feed into `NewsFragment` objects from the outside in: `read` walks the
 * stories, `readNews` builds one, and `readSlides`, `readItems` and `readButton` build its
 * contents. The small helpers throw on a bad required member, and the nearest enclosing handler
 * logs the reason and drops just that element. The story's id is passed down to its buttons, while
 * its stored state comes in through `m_lookup`, the one thing the reader holds.
 */
#include "NewsFeedReader.h"

#include <Feedback/feeds/FeedMarkup.h>
#include <Feedback/news/NewsContentButtonItem.h>

#include <Base/log/Log.h>
#include <Base/text/Transform.h>

#include <nlohmann/json.hpp>

namespace Feedback {

namespace {

using nlohmann::json;

constexpr const char* place = "NewsCenter";
constexpr const char* defaultDuration = "4000";

// `at` throws when the key is missing or `object` is no JSON object, and `get` throws when the
// value is no string. These exceptions derive from `std::exception`, so the handlers around the
// loops catch them.
QString text(const json& object, const char* key)
{
    return QString::fromStdString(object.at(key).get<std::string>());
}

/// A member that may be missing, null or of another type reads as the fallback.
QString optionalText(const json& object, const char* key, const QString& fallback = QString())
{
    const auto found = object.find(key);
    if (found == object.end() || !found->is_string())
        return fallback;
    return QString::fromStdString(found->get<std::string>());
}

// `find` gives `end()` both for a missing key and for a value that is no object. Callers test this
// before they use `[]`, which must not meet a missing key on constant JSON.
bool isPresent(const json& object, const char* key)
{
    const auto found = object.find(key);
    return found != object.end() && !found->is_null();
}

/// Milliseconds since the epoch, also as a fraction, which is cut; any other type fails.
qint64 timestamp(const json& object)
{
    const json& value = object.at("timestamp");
    if (value.is_number_float())
        return static_cast<qint64>(value.get<double>());
    if (!value.is_number())
        throw std::invalid_argument("timestamp is not a number");
    return value.get<qint64>();
}

/// The leading decimal number of a duration text, such as 900 of "900ms"; the failures keep the texts of the log.
int durationMs(const QString& text)
{
    try {
        // `stoi` skips leading blanks, accepts a sign and stops at the first character that does
        // not fit, so "1.5s" gives 1.
        return std::stoi(text.toStdString());
    } catch (const std::invalid_argument&) {
        throw std::invalid_argument("invalid stoi argument");
    } catch (const std::out_of_range&) {
        throw std::out_of_range("stoi argument out of range");
    }
}

bool holdsNews(const json& document)
{
    return document.is_object() && document.contains("news") && document["news"].is_array();
}

} // namespace

NewsFeedReader::NewsFeedReader(StateLookup lookup) : m_lookup(std::move(lookup)) {}

std::optional<NewsFeedReader::Fragments> NewsFeedReader::read(const json& document) const
{
    // An empty "news" array passes this test and gives an empty list, which the caller can tell
    // from nothing.
    if (!holdsNews(document))
        return std::nullopt;
    Fragments fragments;
    for (const json& item : document["news"]) {
        // The handler sits inside the loop: of three stories with a bad second one, the first and
        // third are returned, in feed order.
        try {
            fragments.append(readNews(item));
        } catch (const std::exception& error) {
            Base::Log::info(place, QString("parseNewsNode: Parse news item error: %1").arg(error.what()));
        }
    }
    return fragments;
}

QList<QUuid> NewsFeedReader::storyIds(const json& document)
{
    QList<QUuid> ids;
    if (!holdsNews(document))
        return ids;
    // Ids keep the feed's order and repeats, and they include stories that `read` will drop for
    // other reasons.
    for (const json& item : document["news"]) {
        // A story without an id fails as it is read, and is told of then.
        if (item.is_object() && item.contains("id") && item["id"].is_string())
            ids.append(QUuid::fromString(text(item, "id")));
    }
    return ids;
}

QSharedPointer<NewsFragment> NewsFeedReader::readNews(const json& item) const
{
    // Shown as a name of its row, and on one line.
    const QString title = Base::Transform::lineText(text(item, "title"));
    const QString preview = FeedMarkup::pictureUrl(text(item, "preview_image_48x48"));
    const qint64 milliseconds = timestamp(item);
    const QUuid id = QUuid::fromString(text(item, "id"));
    const QString url = optionalText(item, "url");
    NewsFragment::Slides slides;
    // The array itself counts, not what can be read from it: a story with an empty "slides" array
    // and no url passes the check below and has a slide count of 0.
    const bool hasSlides = isPresent(item, "slides") && item["slides"].is_array();
    if (hasSlides)
        slides = readSlides(item["slides"], id);
    if (!hasSlides && url.isEmpty())
        throw std::invalid_argument("parseNewsNode: Error parse news: news item does not contain url or slides.");
    return QSharedPointer<NewsFragment>::create(title, preview, url,
                                                QDateTime::fromMSecsSinceEpoch(milliseconds, Qt::UTC), id, m_lookup(id),
                                                std::move(slides));
}

NewsFragment::Slides NewsFeedReader::readSlides(const json& slides, const QUuid& id)
{
    NewsFragment::Slides read;
    for (const json& slide : slides) {
        try {
            const QString background = FeedMarkup::pictureUrl(text(slide, "background"));
            // A missing duration, or one that is a JSON number, falls back to 4000. A text without
            // a leading number, such as "soon", throws and drops the whole slide.
            const int duration = durationMs(optionalText(slide, "duration", defaultDuration));
            NewsSlideItem::Items items;
            if (isPresent(slide, "items") && slide["items"].is_array())
                items = readItems(slide["items"], id);
            read.push_back(
                std::make_shared<NewsSlideItem>(background, optionalText(slide, "text"), duration, std::move(items)));
        } catch (const std::exception& error) {
            Base::Log::info(place, QString("parseSlideNode: Parse slide node error: %1").arg(error.what()));
        }
    }
    return read;
}

NewsSlideItem::Items NewsFeedReader::readItems(const json& items, const QUuid& id)
{
    NewsSlideItem::Items read;
    for (const json& item : items) {
        try {
            // Items of other types are passed over without a log line, while an item without a
            // text "type" throws here and is logged below.
            if (text(item, "type") == "app-button")
                readButton(item, id, read);
        } catch (const std::exception& error) {
            Base::Log::info(place, QString("parseSlideItemNode: Parse item error: %1").arg(error.what()));
        }
    }
    return read;
}

void NewsFeedReader::readButton(const json& item, const QUuid& id, NewsSlideItem::Items& read)
{
    // Declared outside the `try` so that the handler can name the type. The button is fully built
    // before it is appended, so a failure leaves `read` as it was.
    QString type = "undefined";
    try {
        type = text(item, "type");
        const QString url = text(item, "url");
        read.push_back(std::make_shared<NewsContentButtonItem>(text(item, "text"), url, id));
    } catch (const std::exception& error) {
        Base::Log::info(place, QString("parseNewsContentButtonItem: Parse item %1 error: %2").arg(type, error.what()));
    }
}

} // namespace Feedback
