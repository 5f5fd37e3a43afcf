#pragma once

#include <corvane/downloader/Results.h>
#include <corvane/downloader/SubscriptionInfo.h>

/// Stateless rules for links, names, ids and results; any thread may call them.
namespace corvane::dravelin::utils {

/// Whether the text is a link to one video: its page, or a short link.
bool isSingleMediaLink(const std::string& text);

/// Whether the text is the link of an account's, a hashtag's or a track's page. If so, `info` is replaced by its type,
/// its name and a track's id, with the feed as its source.
bool subscriptionInfoFromUrl(const std::string& text, SubscriptionInfo& info);

/// Whether the text is "@" and an account's handle, or "#" and a hashtag.
bool isValidSubscriptionText(const std::string& text);
bool validSubscriptionName(SubscriptionType type, const std::string& name);

/// Gives `value` to each of `sources` that has no result yet.
void setUnsetResults(ContentReceivingResult value, const std::set<MediaSourceType>& sources,
                     SubscriptionReceivingResult& result);

/// The id of a post's media entry: the post's own, except for a photo, as in "123_index_2_5".
std::string individualMediaId(const std::string& publicationId, MediaType type, std::uint64_t index,
                              std::uint64_t count);
std::string publicationIdFromMediaId(const std::string& mediaId);
/// The inverse of `individualMediaId`. False for a photo whose id holds no such numbers; as for any other type, the
/// index is then 0 and the count 1.
bool mediaIndexFromId(const std::string& mediaId, MediaType type, std::uint64_t& index, std::uint64_t& count);

// The names under which values appear in the log.

std::string subscriptionTypeText(SubscriptionType type);
std::string mediaSourceTypeText(MediaSourceType type);
std::string mediaTypeText(MediaType type);

} // namespace corvane::dravelin::utils
