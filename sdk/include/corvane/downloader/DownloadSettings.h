#pragma once

#include <corvane/downloader/MediaTypes.h>

#include <optional>
#include <set>

namespace corvane::dravelin {

/// What a subscription downloads: the one record of it that the subscription, the record of a link or of an
/// exported entry (`SubscriptionInfo::settings`) and the library's row carry.
struct DownloadSettings
{
    /// Received in this order: feed, liked, favourites.
    std::set<MediaSourceType> sources{MediaSourceType::Feed};
    bool ignoreDepthLimit = false;
    /// Inclusive bounds of the feed's posting dates, in seconds since 1970.
    std::optional<std::int64_t> fromDate;
    std::optional<std::int64_t> toDate;

    bool operator==(const DownloadSettings&) const = default;
};

using SubscriptionDownloadSettings = DownloadSettings;

/// The sources that three flags select, as the database and exported files store them.
std::set<MediaSourceType> selectedSources(bool feed, bool liked, bool favorites);

/// There must be a source, and only an account has liked and favourite lists and date bounds.
bool validSettings(SubscriptionType type, const DownloadSettings& settings);

} // namespace corvane::dravelin
