#include <corvane/tiktok/receiver/ContentSourceType.h>

namespace corvane::tiktokreceiver {

std::string contentSourceTypeName(ContentSourceType type)
{
    switch (type) {
    case ContentSourceType::Undefined:
        return "undefined";
    case ContentSourceType::User:
        return "user";
    case ContentSourceType::Challenge:
        return "challenge";
    case ContentSourceType::Music:
        return "music";
    case ContentSourceType::Liked:
        return "liked";
    case ContentSourceType::Favorites:
        return "favorites";
    }
    return "unsupported type";
}

} // namespace corvane::tiktokreceiver
