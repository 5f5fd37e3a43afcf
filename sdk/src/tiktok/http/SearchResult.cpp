/*
 * Builds search results from the three kinds of description and prints their type for logs.
 */
#include <corvane/tiktok/http/SearchResult.h>

#include <ostream>

namespace corvane::tiktokhttpreceiver {

std::ostream& operator<<(std::ostream& stream, SearchResultType type)
{
    switch (type) {
    case SearchResultType::Undefined:
        return stream << "Undefined";
    case SearchResultType::User:
        return stream << "User";
    case SearchResultType::Challenge:
        return stream << "Challenge";
    case SearchResultType::Music:
        return stream << "Music";
    }
    // Only a value outside the enumeration gets here, for instance one cast from a number.
    return stream << "unsupported result";
}

// Each constructor sets the tag together with its matching member, so `type` tells a reader which
// description was filled.
SearchResult::SearchResult(tiktokutils::ChallengeDescription description)
    : type(SearchResultType::Challenge), challenge(std::move(description))
{}

SearchResult::SearchResult(tiktokutils::UserDescription description)
    : type(SearchResultType::User), user(std::move(description))
{}

SearchResult::SearchResult(tiktokutils::MusicDescription description)
    : type(SearchResultType::Music), music(std::move(description))
{}

} // namespace corvane::tiktokhttpreceiver
