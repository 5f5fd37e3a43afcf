/*
 * Translates between what users type or paste and the values the downloader works with. A link is
 * parsed as a URL, its path is split into a type and a name, and the name must then pass the same
 * check as a typed "@" or "#" text. The media ids built here for photos carry their place in the
 * publication, and the two readers below take them apart again. The rest fills in missing results
 * and names enum values.
 */
#include <corvane/downloader/Utils.h>

#include <corvane/Addresses.h>
#include <corvane/http/url/UrlText.h>
#include <corvane/tiktok/receiver/Utils.h>
#include <corvane/utils/Ascii.h>
#include <corvane/utils/LoggableText.h>
#include <corvane/utils/Text.h>

#include <boost/algorithm/string/replace.hpp>

#include <charconv>

namespace corvane::dravelin::utils {
namespace {

// Written by individualMediaId and looked for by both functions that read an id, so a change here
// makes ids stored earlier unreadable.
constexpr std::string_view photoIndexMark = "_index_";

/// In a path, unlike in a query, "+" stands for itself.
std::string decodeSegment(const std::string& segment)
{
    // The decoder would turn "+" into a space, so it is escaped first: "a+b" becomes "a%2Bb" and
    // decodes to "a+b".
    return http::UrlDecode(boost::algorithm::replace_all_copy(segment, "+", "%2B"));
}

/// "Some-title-123"
std::optional<SubscriptionInfo> trackInfo(const std::string& segment)
{
    // The last dash counts, since a title may hold dashes itself: "Some-title-123" gives
    // "Some-title" and "123".
    const std::size_t dash = segment.rfind('-');
    if (dash == std::string::npos)
        return std::nullopt;

    const std::string id = segment.substr(dash + 1);
    // all_of accepts an empty range, so "Some-title-" needs the test of its own.
    if (id.empty() || !std::ranges::all_of(id, ascii::isDigit))
        return std::nullopt;
    return SubscriptionInfo{.name = decodeSegment(segment.substr(0, dash)), .id = id, .type = SubscriptionType::Music};
}

std::optional<SubscriptionInfo> infoFromPath(std::string path)
{
    // Otherwise "/@name/" would split into three segments and not be taken for a user.
    if (path.ends_with('/'))
        path.pop_back();

    // The first segment is what stands before the leading slash.
    const std::vector<std::string> segments = splitAll(path, "/");
    // The name is taken as it stands, without decoding, and is checked by the caller.
    if (segments.size() == 2 && segments[1].starts_with('@'))
        return SubscriptionInfo{.name = segments[1].substr(1), .type = SubscriptionType::User};
    if (segments.size() == 3 && segments[1] == "tag")
        return SubscriptionInfo{.name = decodeSegment(segments[2]), .type = SubscriptionType::Hashtag};
    if (segments.size() == 3 && segments[1] == "music")
        return trackInfo(segments[2]);
    return std::nullopt;
}

std::optional<std::uint32_t> parseNumber(std::string_view text)
{
    std::uint32_t number = 0;
    const auto [end, error] = std::from_chars(text.begin(), text.end(), number);
    // The number must fill the whole text: "12x", an empty text and a value above 32 bits all give
    // none.
    return error == std::errc() && end == text.end() ? std::optional(number) : std::nullopt;
}

} // namespace

bool isSingleMediaLink(const std::string& text)
{
    return tiktokreceiver::Utils::classifyUrl(text);
}

bool subscriptionInfoFromUrl(const std::string& text, SubscriptionInfo& info)
{
    // A browser's address bar shows a hashtag or a title without its escapes.
    http::Url url;
    // The host must match exactly, so a link to any other host is refused even if its path has the
    // right form.
    if (!tiktokreceiver::Utils::parseHttpsUrl(http::EscapeNonAscii(text), url) ||
        url.host() != addresses::serviceWebHost)
        return false;

    const auto found = infoFromPath(url.path());
    if (!found || !validSubscriptionName(found->type, found->name))
        return false;

    // Reached only on success, so a refused link leaves the caller's value untouched. The whole
    // value is replaced, earlier settings included, and only the feed is selected.
    info = *found;
    info.settings.sources = {MediaSourceType::Feed};
    return true;
}

bool isValidSubscriptionText(const std::string& text)
{
    // The first character decides the type, so a bare name without "@" or "#" is refused.
    if (text.starts_with('@'))
        return validSubscriptionName(SubscriptionType::User, text.substr(1));
    return text.starts_with('#') && validSubscriptionName(SubscriptionType::Hashtag, text.substr(1));
}

bool validSubscriptionName(SubscriptionType type, const std::string& name)
{
    switch (type) {
    case SubscriptionType::User:
        return tiktokreceiver::Utils::isValidUniqueId(name);
    case SubscriptionType::Hashtag:
        // A control character would make an address that no page has, and that the web view never finishes loading.
        return !name.empty() && name.find_first_of("/ \t\n\v\f\r") == std::string::npos && !holdsControlCharacter(name);
    case SubscriptionType::Music:
        return !name.empty();
    default:
        return false;
    }
}

void setUnsetResults(ContentReceivingResult value, const std::set<MediaSourceType>& sources,
                     SubscriptionReceivingResult& result)
{
    // The pairs hold pointers, so that the assignment below reaches the caller's result and not a
    // copy.
    for (const auto& [source, entry] :
         {std::pair(MediaSourceType::Feed, &result.feed), std::pair(MediaSourceType::Liked, &result.liked),
          std::pair(MediaSourceType::Favorites, &result.favorites)}) {
        // A source that already has its own result keeps it, and one that was not asked for stays
        // unset.
        if (sources.contains(source) && !*entry)
            *entry = value;
    }
}

std::string individualMediaId(const std::string& publicationId, MediaType type, std::uint64_t index,
                              std::uint64_t count)
{
    if (type != MediaType::Photo)
        return publicationId;
    // Photo 2 of 5 in publication "77" becomes "77_index_2_5". Other types keep the publication's
    // id.
    return publicationId + std::string(photoIndexMark) + std::to_string(index) + "_" + std::to_string(count);
}

std::string publicationIdFromMediaId(const std::string& mediaId)
{
    // Without the mark, find gives npos and substr returns the whole id, so ids of videos pass
    // through unchanged.
    return mediaId.substr(0, mediaId.find(photoIndexMark));
}

bool mediaIndexFromId(const std::string& mediaId, MediaType type, std::uint64_t& index, std::uint64_t& count)
{
    // These values stand for a single item, and also remain when a photo's id cannot be read.
    index = 0;
    count = 1;
    if (type != MediaType::Photo)
        return true;

    // "77_index_2_5" is cut to "2_5" and then to "2" and "5".
    const auto [indexText, countText] = splitOnce(splitOnce(mediaId, photoIndexMark).second, "_");
    const auto parsedIndex = parseNumber(indexText);
    const auto parsedCount = parseNumber(countText);
    if (!parsedIndex || !parsedCount)
        return false;

    // Assigned only once both numbers are known, so a failure never leaves one new value beside
    // one default.
    index = *parsedIndex;
    count = *parsedCount;
    return true;
}

std::string subscriptionTypeText(SubscriptionType type)
{
    switch (type) {
    case SubscriptionType::Undefined:
        return "undefined";
    case SubscriptionType::User:
        return "user";
    case SubscriptionType::Hashtag:
        return "hashtag";
    case SubscriptionType::Music:
        return "music";
    }
    // Reached by a value outside the enumerators. With no default label, the compiler can warn
    // about an enumerator that has no case.
    return "unsupported type";
}

std::string mediaSourceTypeText(MediaSourceType type)
{
    switch (type) {
    case MediaSourceType::Feed:
        return "feed";
    case MediaSourceType::Liked:
        return "liked";
    case MediaSourceType::Favorites:
        return "favorites";
    default:
        return "unexpected";
    }
}

std::string mediaTypeText(MediaType type)
{
    switch (type) {
    case MediaType::Undefined:
        return "Undefined";
    case MediaType::Avatar:
        return "Avatar";
    case MediaType::Video:
        return "Video";
    case MediaType::Photo:
        return "Photo";
    }
    return "Unsupported";
}

} // namespace corvane::dravelin::utils
