#pragma once

#include <corvane/tiktok/receiver/ContentSourceType.h>
#include <corvane/tiktok/records/Records.h>

#include <memory>

namespace corvane::tiktokreceiver {

class Account;

/// What is known about a source before any of its publications is received.
struct ContentSourceDescription
{
    explicit ContentSourceDescription(tiktokutils::ChallengeDescription&& description);
    explicit ContentSourceDescription(tiktokutils::MusicDescription&& description);

    /// One of a user's lists as `account` may see it. Throws unless `type` is User, Liked or Favorites.
    ContentSourceDescription(tiktokutils::UserDescription&& description, const std::weak_ptr<Account>& account,
                             ContentSourceType type);

    ContentSourceType type;
    std::string id;
    std::string name;      ///< The account's handle, or the title of the hashtag or track.
    std::string avatarUrl; ///< The largest picture on offer.
    std::string avatarThumbUrl;
    std::optional<std::int64_t> mediaCount;
    std::optional<bool> isAccessible; ///< Absent when the page does not tell.
};

} // namespace corvane::tiktokreceiver
