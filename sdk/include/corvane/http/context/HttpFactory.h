#pragma once

#include <functional>
#include <memory>
#include <string>

namespace corvane::http {

class HttpApplicationContext;
class HttpHeaders;
class HttpRequestPerform;

/// Makes the performers that carry out requests over a context.
class HttpFactory
{
public:
    /// Is given the URL that answered with a redirect, and the headers of that answer; true follows the redirect.
    using RedirectHandler = std::function<bool(const std::string& url, const HttpHeaders& headers)>;

    /// `context` must outlive the performer. An empty `redirectHandler` follows every redirect. With
    /// `interruptOnHeaders` the performer stops once the response headers have arrived.
    std::shared_ptr<HttpRequestPerform> createRequestPerform(HttpApplicationContext& context,
                                                             const RedirectHandler& redirectHandler,
                                                             bool interruptOnHeaders) const;
};

} // namespace corvane::http
