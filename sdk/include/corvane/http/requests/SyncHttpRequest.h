#pragma once

#include <corvane/http/requests/HttpSimpleRequest.h>
#include <corvane/http/requests/HttpSimpleResponse.h>

#include <memory>
#include <stop_token>

namespace corvane::http {

class HttpApplicationContext;
class HttpConnectionSettings;
class HttpSessionEmulator;

/// Fetches small documents on the calling thread, one after another, each on an event loop of its own: the context's
/// executor is not needed. Only the time-outs and the stop token bound the wait. For one thread at a time.
class SyncHttpRequest
{
public:
    using Method = boost::beast::http::verb;

    /// `sessionEmulator` may be null.
    SyncHttpRequest(std::shared_ptr<HttpConnectionSettings> settings, HttpHeaders defaultHeaders,
                    std::shared_ptr<HttpSessionEmulator> sessionEmulator);
    explicit SyncHttpRequest(const HttpApplicationContext& context);

    /// True when the status is 200 and the body has arrived whole. The request's `version` is not used.
    /// Throws `std::logic_error` for a header that the downloader refuses.
    bool perform(HttpSimpleRequest request);
    bool perform(const std::string& url, Method method = Method::get);
    bool perform(const std::string& url, const HttpCookies& cookies, Method method = Method::get);
    bool perform(const std::string& url, const HttpHeaders& headers, Method method = Method::get);
    bool perform(const std::string& url, const HttpCookies& cookies, const HttpHeaders& headers,
                 Method method = Method::get, const std::string& content = {});

    /// With false, the body of an error page is read too. The request still fails.
    void setFinishOnError(bool finishOnError) { m_finishOnError = finishOnError; }
    /// With true, requests end after the response headers.
    void setInterruptOnHeaders(bool interruptOnHeaders) { m_interruptOnHeaders = interruptOnHeaders; }
    /// Lets another thread end the requests, which then fail.
    void setStopToken(std::stop_token stopToken) { m_stopToken = std::move(stopToken); }

    /// The result of the last request. It has no `openError`, and its `url` is the requested one.
    HttpSimpleResponse makeResponse() const { return m_response; }
    boost::system::error_code errorCode() const { return m_response.error; }
    const HttpHeaders& responseHeaders() const { return m_response.headers; }
    const HttpCookies& responseCookies() const { return m_response.cookies; }
    const std::string& body() const { return m_response.body; }
    const std::string& url() const { return m_response.url; }

private:
    HttpSimpleResponse runOnce(const HttpSimpleRequest& request) const;

    std::shared_ptr<HttpConnectionSettings> m_settings;
    std::shared_ptr<HttpSessionEmulator> m_sessionEmulator;
    HttpHeaders m_defaultHeaders;
    bool m_interruptOnHeaders = false;
    bool m_finishOnError = true;
    std::stop_token m_stopToken;
    HttpSimpleResponse m_response;
};

} // namespace corvane::http
