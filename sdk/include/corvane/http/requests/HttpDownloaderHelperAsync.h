#pragma once

#include <corvane/http/requests/HttpSimpleRequest.h>
#include <corvane/http/requests/HttpSimpleResponse.h>

#include <functional>
#include <memory>

namespace corvane::http {

class HttpApplicationContext;

/// Runs one request at a time inside the context's cookie session, without a queue, and keeps the result. A running
/// request keeps the helper alive. It has no lock: read the result in the handler or after it.
class HttpDownloaderHelperAsync : public std::enable_shared_from_this<HttpDownloaderHelperAsync>
{
public:
    /// Runs on the context's executor. `delivered` says that a whole response has arrived, whatever its status:
    /// a 404 gives true and shows in `openResult`.
    using Handler = std::function<void(std::shared_ptr<HttpDownloaderHelperAsync>, bool delivered)>;

    /// `context` must outlive every call of `perform`.
    static std::shared_ptr<HttpDownloaderHelperAsync> create(HttpApplicationContext& context);

    /// The request's `version` is not used. Throws `std::logic_error` for a header that the downloader refuses.
    void perform(Handler handler, HttpSimpleRequest request);
    void perform(const HttpSimpleRequest& request, Handler handler);
    void perform(Handler handler, std::string url, HttpCookies cookies, HttpHeaders headers,
                 boost::beast::http::verb method, std::string body);
    /// These send a GET, or with `headOnly` a HEAD.
    void perform(Handler handler, std::string url, HttpCookies cookies, HttpHeaders headers, bool headOnly);
    void perform(Handler handler, std::string url, HttpCookies cookies, bool headOnly);
    void perform(Handler handler, std::string url, bool headOnly);

    /// Here `openError` is always present, even for status 200, and `url` is the requested one.
    const HttpSimpleResponse& response() const { return m_response; }
    boost::system::error_code errorCode() const { return m_response.error; }
    boost::system::error_code openResult() const { return *m_response.openError; }
    const std::string& body() const { return m_response.body; }
    const HttpCookies& cookies() const { return m_response.cookies; }
    const HttpHeaders& headers() const { return m_response.headers; }
    const std::string& url() const { return m_response.url; }

protected:
    explicit HttpDownloaderHelperAsync(HttpApplicationContext& context);

private:
    HttpApplicationContext& m_context;
    HttpSimpleResponse m_response{.openError = boost::system::error_code()};
};

} // namespace corvane::http
