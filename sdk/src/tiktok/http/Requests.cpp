/*
 * Builds the requests of the receiver: the explore page, a single publication page and the
 * discover API. Pages and API calls differ in their headers, while the address rule is the same
 * for all. Nothing is sent here; the caller passes the result to the performer.
 */
#include "http/Requests.h"

#include <corvane/Addresses.h>
#include <corvane/http/url/UrlText.h>
#include <corvane/tiktok/receiver/PageData.h>
#include <corvane/tiktok/receiver/PageUrls.h>
#include <corvane/utils/Format.h>

namespace corvane::tiktokhttpreceiver {
namespace {

/// The service's pages redirect to addresses of its choosing, and a short link to any the poster likes.
constexpr http::AddressRule serviceAddresses = http::AddressRule::NamedHttpsOnly;

http::HttpHeaders pageRequestHeaders(const std::string& userAgent)
{
    return {
        {"accept-language", "en-US"},
        {"accept-encoding", "gzip, deflate"},
        {"accept", "text/html, application/xhtml+xml, application/xml, */*"},
        {"user-agent", userAgent},
    };
}

http::HttpHeaders apiRequestHeaders(const std::string& userAgent)
{
    // Unlike a page request, this one accepts JSON, asks for an uncached answer and names the site
    // root as the referer.
    return {
        {"pragma", "no-cache"},
        {"accept-language", "en-US"},
        {"accept-encoding", "gzip, deflate"},
        {"accept", "application/json, text/plain, */*"},
        {"cache-control", "no-cache"},
        {"user-agent", userAgent},
        {"referer", tiktokreceiver::siteRootUrl() + "/"},
    };
}

const char* discoverPathWord(SearchResultType type)
{
    switch (type) {
    case SearchResultType::User:
        return "user";
    case SearchResultType::Challenge:
        return "challenge";
    case SearchResultType::Music:
        return "music";
    default:
        // Undefined ends up here, so discoverRequest() throws before a request exists.
        throw std::runtime_error("tiktokhttpreceiver::discoverPageUrl: invalid search result type");
    }
}

std::string discoverPageUrl(SearchResultType type, const std::string& keyword)
{
    // The keyword is encoded because a raw "&" would end the parameter: "cats&dogs" would search
    // for "cats" alone. Offset and count are fixed, so each request asks for the first 28 entries
    // and no later ones. For Challenge the path is /api/discover/challenge/.
    return format("https://%1%/api/discover/%2%/?aid=1988&discoverType=1&needItemList=false&keyWord=%3%"
                  "&offset=0&count=28&useRecommend=false",
                  addresses::serviceMobileHost, discoverPathWord(type), http::UrlEncode(keyword));
}

} // namespace

http::HttpSimpleRequest explorePageRequest()
{
    return {.url = tiktokreceiver::siteRootUrl() + "/explore",
            .headers = pageRequestHeaders(tiktokreceiver::defaultUserAgent()),
            .addressRule = serviceAddresses};
}

http::HttpSimpleRequest singlePublicationRequest(std::string url, const std::string& userAgent)
{
    // The address is the caller's own, unchanged, which is why the address rule matters here as
    // much as for the built ones.
    return {.url = std::move(url), .headers = pageRequestHeaders(userAgent), .addressRule = serviceAddresses};
}

http::HttpSimpleRequest discoverRequest(SearchResultType type, const std::string& keyword, const std::string& userAgent)
{
    return {.url = discoverPageUrl(type, keyword),
            .headers = apiRequestHeaders(userAgent),
            .addressRule = serviceAddresses};
}

} // namespace corvane::tiktokhttpreceiver
