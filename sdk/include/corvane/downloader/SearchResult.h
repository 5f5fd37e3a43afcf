#pragma once

#include <corvane/downloader/MediaTypes.h>

#include <string>

namespace corvane::dravelin {

/// One hit of a search: a source that can be subscribed to.
struct SearchResult
{
    /// The name to subscribe with: an account's handle, a hashtag without "#", a track's title.
    std::string title;
    std::string id;
    /// The address of its picture.
    std::string avatar;
    std::int64_t mediaCount = 0;
    SubscriptionType type = SubscriptionType::Undefined;

    bool operator==(const SearchResult&) const = default;
};

} // namespace corvane::dravelin
