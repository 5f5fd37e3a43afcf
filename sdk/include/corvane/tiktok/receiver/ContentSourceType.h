#pragma once

#include <cstdint>
#include <string>

namespace corvane::tiktokreceiver {

/// The kinds of paged list that publications can be received from.
enum class ContentSourceType : std::int32_t
{
    Undefined = 0,
    User = 1,      ///< The posts of an account.
    Challenge = 2, ///< The posts of a hashtag.
    Music = 3,     ///< The posts that use a track.
    Liked = 4,     ///< The items an account has liked.
    Favorites = 5, ///< The items an account has saved as favourites.
};

/// The name under which the kind appears in the log.
std::string contentSourceTypeName(ContentSourceType type);

} // namespace corvane::tiktokreceiver
