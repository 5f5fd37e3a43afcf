#pragma once

#include <cstdint>

// The numbers of these enumerations are stored in the media database and in exported files.

namespace corvane::dravelin {

enum class MediaType : std::int32_t
{
    Undefined = 0,
    Avatar = 1,
    Video = 2,
    Photo = 3,
};

/// Where a media item came from. A subscription can select `Feed`, `Liked` and `Favorites`.
enum class MediaSourceType : std::int32_t
{
    None = 0, ///< A subscription's avatar.
    Feed = 1,
    Liked = 2,
    SingleMedia = 3,
    WithoutWatermark = 4,
    Favorites = 5,
};

enum class SubscriptionType : std::int32_t
{
    Undefined = 0,
    User = 1,
    Hashtag = 2,
    Music = 3,
};

} // namespace corvane::dravelin
