/*
 * Wraps the caller's callback so that the receiver's hits and error codes reach it in the core's
 * types. Hits keep their order, and errors other than a stop pass through unchanged.
 */
#include "context/SearchResults.h"

#include <corvane/tiktok/http/Error.h>
#include <corvane/tiktok/webview/ReceiverError.h>

namespace corvane::dravelin {
namespace {

SearchResult toSearchResult(const tiktokhttpreceiver::SearchResult& hit)
{
    // The first part that is set decides the type, and a video count that is not known becomes 0.
    if (hit.challenge) {
        const auto& tag = hit.challenge->challenge;
        return {tag.title, tag.id, tag.profileThumb, hit.challenge->videoCount.value_or(0), SubscriptionType::Hashtag};
    }
    if (hit.music) {
        const auto& track = hit.music->music;
        return {track.title, track.id, track.coverThumb, hit.music->videoCount.value_or(0), SubscriptionType::Music};
    }
    // A hit without a hashtag or a track must have a user: `value()` throws otherwise, which also
    // makes the plain `hit.user->` below valid.
    const auto& user = hit.user.value().user;
    return {user.uniqueId, user.id, user.avatarThumb, hit.user->videoCount.value_or(0), SubscriptionType::User};
}

} // namespace

tiktokhttpreceiver::SearchCallback toReceiverSearchCallback(SearchCallback callback)
{
    return [callback = std::move(callback)](std::error_code error, std::vector<tiktokhttpreceiver::SearchResult> hits) {
        std::vector<SearchResult> results;
        std::ranges::transform(hits, std::back_inserter(results), toSearchResult);
        if (error == tiktokhttpreceiver::Error::ProcessCancelled)
            error = tiktokreceiver::Error::Cancelled;
        callback(std::move(results), error);
    };
}

} // namespace corvane::dravelin
