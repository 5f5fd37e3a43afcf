#include <corvane/downloader/SubscriptionInfo.h>

#include <corvane/downloader/Subscription.h>

namespace corvane::dravelin {

SubscriptionInfo SubscriptionInfo::fromSubscription(const Subscription& subscription)
{
    const DownloadSettings settings = subscription.settings();
    return {.name = subscription.name(),
            .id = subscription.id(),
            .attributes = subscription.serializedAttributes(),
            .subscribedDate = subscription.subscribedDate(),
            .type = subscription.type(),
            .downloadFeed = settings.sources.contains(MediaSourceType::Feed),
            .downloadLiked = settings.sources.contains(MediaSourceType::Liked),
            .downloadFavorites = settings.sources.contains(MediaSourceType::Favorites),
            .ignoreDepthLimit = settings.ignoreDepthLimit,
            .fromDate = settings.fromDate,
            .toDate = settings.toDate};
}

DownloadSettings SubscriptionInfo::downloadSettings() const
{
    return {selectedSources(downloadFeed, downloadLiked, downloadFavorites), ignoreDepthLimit, fromDate, toDate};
}

bool SubscriptionInfo::isValid() const
{
    const bool identified = type == SubscriptionType::User || type == SubscriptionType::Hashtag ||
                            (type == SubscriptionType::Music && !id.empty());
    return identified && !name.empty() && validSettings(type, downloadSettings());
}

} // namespace corvane::dravelin
