#pragma once

#include <corvane/tiktok/records/Records.h>

#include <functional>
#include <iosfwd>
#include <system_error>

namespace corvane::tiktokhttpreceiver {

enum class SearchResultType : std::int32_t
{
    Undefined = 0,
    User = 1,
    Challenge = 2,
    Music = 3,
};

std::ostream& operator<<(std::ostream& stream, SearchResultType type);

/// One hit of a search. Exactly the description that `type` names is present.
struct SearchResult
{
    explicit SearchResult(tiktokutils::ChallengeDescription description);
    explicit SearchResult(tiktokutils::UserDescription description);
    explicit SearchResult(tiktokutils::MusicDescription description);

    SearchResultType type;
    std::optional<tiktokutils::ChallengeDescription> challenge;
    std::optional<tiktokutils::UserDescription> user;
    std::optional<tiktokutils::MusicDescription> music;
};

/// Receives the hits of a search. An error (of the category of `Error`) that concerns only some of the
/// three kinds comes together with the hits of the others.
using SearchCallback = std::function<void(std::error_code, std::vector<SearchResult>)>;

} // namespace corvane::tiktokhttpreceiver
