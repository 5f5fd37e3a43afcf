#pragma once

#include <Feedback/news/NewsFragment.h>

#include <QSharedPointer>

#include <functional>
#include <nlohmann/json_fwd.hpp>
#include <optional>

namespace Feedback {

/// Reads the news feed, a JSON object whose "news" array holds the stories, into fragments. A bad story,
/// slide or button is logged and skipped; its siblings are still read. A picture that is not on HTTPS is
/// left out (see `FeedMarkup`).
class NewsFeedReader
{
public:
    using Fragments = QList<QSharedPointer<NewsFragment>>;
    /// The stored state of a story; it may throw, which fails that story.
    using StateLookup = std::function<int(const QUuid& id)>;

    explicit NewsFeedReader(StateLookup lookup);

    /// Nothing when the document holds no "news" array.
    std::optional<Fragments> read(const nlohmann::json& document) const;
    /// The ids of the stories of the document, whose states `read` will look up; none without a "news" array.
    static QList<QUuid> storyIds(const nlohmann::json& document);

private:
    QSharedPointer<NewsFragment> readNews(const nlohmann::json& item) const;
    static NewsFragment::Slides readSlides(const nlohmann::json& slides, const QUuid& id);
    static NewsSlideItem::Items readItems(const nlohmann::json& items, const QUuid& id);
    static void readButton(const nlohmann::json& item, const QUuid& id, NewsSlideItem::Items& read);

    const StateLookup m_lookup;
};

} // namespace Feedback
