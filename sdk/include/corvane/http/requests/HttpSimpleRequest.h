#pragma once

#include <corvane/http/context/HttpHeaders.h>
#include <corvane/http/url/AddressRule.h>

#include <boost/beast/http/verb.hpp>

#include <cstdint>
#include <limits>
#include <string>

namespace corvane::http {

/// One request, as every performer takes it.
struct HttpSimpleRequest
{
    std::string url;
    /// Joined into the "Cookie" header, unless `headers` brings one of its own.
    HttpCookies cookies;
    /// Each replaces the context's default header of the same name.
    HttpHeaders headers;
    boost::beast::http::verb method = boost::beast::http::verb::get;
    /// Sent only when it is not empty.
    std::string body;
    /// Ten times the major version plus the minor one.
    unsigned version = 11;
    /// Where the request and its redirects may go; a stricter rule of the connection settings holds all the same.
    AddressRule addressRule = AddressRule::Any;
    /// The most bytes that the answer's body may have: reading stops past them, and the request ends with
    /// `error::body_too_large`. The performers' own bound holds where it is lower.
    std::uint64_t bodyLimit = std::numeric_limits<std::uint64_t>::max();
};

} // namespace corvane::http
