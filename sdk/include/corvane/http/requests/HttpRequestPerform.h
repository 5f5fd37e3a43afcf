#pragma once

#include <corvane/http/requests/HttpSimpleRequest.h>
#include <corvane/http/requests/HttpSimpleResponse.h>

#include <functional>
#include <string>

namespace corvane::http {

/// Receives the outcome of a request. The response is moved in; a handler may as well take a constant reference.
using ResponseHandler = std::function<void(HttpSimpleResponse)>;

/// Is given the URL that answered with a redirect and that answer's headers; true follows the redirect.
using RedirectHandler = std::function<bool(const std::string& url, const HttpHeaders& headers)>;

/// Runs HTTP requests and hands their responses to a handler.
class HttpRequestPerform
{
public:
    HttpRequestPerform() = default;
    HttpRequestPerform(const HttpRequestPerform&) = delete;
    HttpRequestPerform& operator=(const HttpRequestPerform&) = delete;
    virtual ~HttpRequestPerform() = default;

    /// Starts the request. `handler`, which may be empty, is called once and never from inside this call; failures
    /// arrive in the response. With `interruptOnHeaders` the request ends without reading the body.
    virtual void perform(const HttpSimpleRequest& request, ResponseHandler handler, bool interruptOnHeaders) = 0;

    /// Ends the requests still running with `operation_aborted`.
    virtual void cancel() = 0;
};

} // namespace corvane::http
