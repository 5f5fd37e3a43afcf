#pragma once

#include <corvane/http/requests/HttpRequestPerform.h>

#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace corvane {

class AsyncContext;

namespace http {
class HttpApplicationContext;
}

/// Runs requests for code that lives on the async context: handlers run on that context's working executor, and are
/// dropped once it is stopping or gone. Any thread may call `perform` and `cancel`, and requests may overlap.
class AsyncHttpRequestPerform : public http::HttpRequestPerform
{
public:
    /// Sends through the async context's own HTTP context.
    static std::shared_ptr<AsyncHttpRequestPerform> create(const std::shared_ptr<AsyncContext>& asyncContext,
                                                           http::RedirectHandler redirectHandler = {});
    /// Sends through `httpContext`, which must outlive the performer.
    static std::shared_ptr<AsyncHttpRequestPerform> create(const std::shared_ptr<AsyncContext>& asyncContext,
                                                           http::HttpApplicationContext& httpContext,
                                                           http::RedirectHandler redirectHandler);

    void perform(const http::HttpSimpleRequest& request, http::ResponseHandler handler,
                 bool interruptOnHeaders) override;
    /// Ends every request that is still running.
    void cancel() override;

    /// Write the record to the standard output for debugging, with its secrets masked and its body cut short.
    static void dumpRequest(const http::HttpSimpleRequest& request);
    static void dumpResponse(const http::HttpSimpleResponse& response);

protected:
    AsyncHttpRequestPerform(const std::shared_ptr<AsyncContext>& asyncContext,
                            http::HttpApplicationContext& httpContext, http::RedirectHandler redirectHandler);

private:
    const std::weak_ptr<AsyncContext> m_asyncContext;
    http::HttpApplicationContext& m_httpContext;
    const http::RedirectHandler m_redirectHandler;
    /// The performers of the requests that may still run; each lives as long as its request.
    std::mutex m_mutex;
    std::vector<std::weak_ptr<http::HttpRequestPerform>> m_running;
};

/// The first 1000 bytes of `text`.
std::string truncateForLog(const std::string& text);

} // namespace corvane
