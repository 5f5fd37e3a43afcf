#pragma once

#include <corvane/http/requests/HttpRequestPerform.h>

#include <memory>
#include <mutex>

namespace corvane::http {

class HttpApplicationContext;
class HttpDownloader;

/// The performer that does the real work, on the HTTP downloader, with the body collected in memory. Handlers run on
/// the context's executor. It carries one request at a time: another one meanwhile is answered with
/// `operation_in_progress`. Any thread may call it, and a running request keeps it alive.
class HttpRequestPerformImpl final : public HttpRequestPerform,
                                     public std::enable_shared_from_this<HttpRequestPerformImpl>
{
public:
    /// `context` must outlive every call of `perform`. An empty `redirectHandler` follows every redirect;
    /// `interruptOnHeaders` applies to every request.
    HttpRequestPerformImpl(HttpApplicationContext& context, RedirectHandler redirectHandler, bool interruptOnHeaders);

    void perform(const HttpSimpleRequest& request, ResponseHandler handler, bool interruptOnHeaders) override;
    /// Does nothing while no request runs.
    void cancel() override;

private:
    class Run;

    void refuse(ResponseHandler handler, boost::system::error_code reason) const;
    void becomeIdle();

    HttpApplicationContext& m_context;
    const RedirectHandler m_redirectHandler;
    const bool m_interruptOnHeaders;
    std::mutex m_mutex;
    /// Empty while no request runs. A running downloader keeps itself alive, and this performer with it.
    std::weak_ptr<HttpDownloader> m_downloader;
};

std::shared_ptr<HttpRequestPerform> makeRequestPerformImpl(HttpApplicationContext& context,
                                                           RedirectHandler redirectHandler, bool interruptOnHeaders);

} // namespace corvane::http
