#pragma once

#include <corvane/http/requests/HttpSimpleRequest.h>
#include <corvane/tiktok/http/SearchResult.h>

/// Every request that the HTTP receiver sends.
namespace corvane::tiktokhttpreceiver {

/// The page that tells the visitor's country. It is asked for before a user agent can be chosen.
http::HttpSimpleRequest explorePageRequest();

http::HttpSimpleRequest singlePublicationRequest(std::string url, const std::string& userAgent);

/// Throws `std::runtime_error` for a type that cannot be searched for.
http::HttpSimpleRequest discoverRequest(SearchResultType type, const std::string& keyword,
                                        const std::string& userAgent);

} // namespace corvane::tiktokhttpreceiver
