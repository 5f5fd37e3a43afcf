#pragma once

#include <corvane/http/context/HttpHeaders.h>

#include <boost/system/error_code.hpp>

#include <optional>
#include <string>

namespace corvane::http {

/// The outcome of one request. A failure alone is written `HttpSimpleResponse{error}`.
struct HttpSimpleResponse
{
    /// A transport, protocol or HTTP failure. Only status 200 is success: 204 and 206 are errors too.
    boost::system::error_code error;
    /// The HTTP status, when the server answered with another one than 200. `body` is then its error page.
    std::optional<boost::system::error_code> openError;
    /// What the response's Set-Cookie headers set.
    HttpCookies cookies;
    HttpHeaders headers;
    std::string body;
    /// The URL that answered, after redirects, unless the performer says otherwise.
    std::string url;
};

} // namespace corvane::http
