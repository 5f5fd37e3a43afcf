/*
 * Turns three choices into a set of sources, and decides whether a subscription's settings can be
 * used with its type.
 */
#include <corvane/downloader/DownloadSettings.h>

namespace corvane::dravelin {

std::set<MediaSourceType> selectedSources(bool feed, bool liked, bool favorites)
{
    std::set<MediaSourceType> sources;
    if (feed)
        sources.insert(MediaSourceType::Feed);
    if (liked)
        sources.insert(MediaSourceType::Liked);
    if (favorites)
        sources.insert(MediaSourceType::Favorites);
    return sources;
}

bool validSettings(SubscriptionType type, const DownloadSettings& settings)
{
    // Liked, favorites and either date bound are accepted for a user only: a hashtag with Feed and
    // a fromDate is invalid.
    const bool needsAccount = settings.sources.contains(MediaSourceType::Liked) ||
                              settings.sources.contains(MediaSourceType::Favorites) || settings.fromDate ||
                              settings.toDate;
    return !settings.sources.empty() && (type == SubscriptionType::User || !needsAccount);
}

} // namespace corvane::dravelin
