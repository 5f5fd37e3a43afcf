/*
 * Runs one HTTP request to its end on the calling thread. The perform() overloads lead to the one
 * that takes an HttpSimpleRequest, and runOnce() then drives a BufferedTransfer on an event loop
 * of its own until the transfer reports its end. The result goes through the session emulator and
 * stays in m_response until the next call overwrites it.
 */
#include <corvane/http/requests/SyncHttpRequest.h>

#include "requests/BufferedTransfer.h"
#include "requests/RequestHeaders.h"

#include <corvane/http/context/HttpApplicationContext.h>

#include <boost/asio/io_context.hpp>

namespace corvane::http {

SyncHttpRequest::SyncHttpRequest(std::shared_ptr<HttpConnectionSettings> settings, HttpHeaders defaultHeaders,
                                 std::shared_ptr<HttpSessionEmulator> sessionEmulator)
    : m_settings(std::move(settings)),
      m_sessionEmulator(std::move(sessionEmulator)),
      m_defaultHeaders(std::move(defaultHeaders))
{}

SyncHttpRequest::SyncHttpRequest(const HttpApplicationContext& context)
    : SyncHttpRequest(context.settings(), context.headers(), context.sessionEmulator())
{}

bool SyncHttpRequest::perform(HttpSimpleRequest request)
{
    // Whatever version the caller set gives way to the default of a fresh HttpSimpleRequest.
    request.version = HttpSimpleRequest().version;
    m_response = runOnce(request);
    // Comes before the URL is replaced: the emulator gets the one that the transfer reported, the
    // caller finds the one that was requested.
    EmulatorProcessResponse(m_sessionEmulator, m_response.url, m_response.headers);
    m_response.url = std::move(request.url);
    return !m_response.error;
}

bool SyncHttpRequest::perform(const std::string& url, Method method)
{
    return perform(url, {}, {}, method);
}

bool SyncHttpRequest::perform(const std::string& url, const HttpCookies& cookies, Method method)
{
    return perform(url, cookies, {}, method);
}

bool SyncHttpRequest::perform(const std::string& url, const HttpHeaders& headers, Method method)
{
    return perform(url, {}, headers, method);
}

bool SyncHttpRequest::perform(const std::string& url, const HttpCookies& cookies, const HttpHeaders& headers,
                              Method method, const std::string& content)
{
    return perform(HttpSimpleRequest{url, cookies, headers, method, content});
}

HttpSimpleResponse SyncHttpRequest::runOnce(const HttpSimpleRequest& request) const
{
    std::optional<HttpSimpleResponse> response;
    auto listener = [&](BufferedTransfer& transfer, BufferedTransfer::Event event, boost::system::error_code ec) {
        if (event == HttpDownloaderEvent::Finish) {
            response = transfer.takeResponse();
            // An error from opening wins over the one that came with the event.
            response->error = transfer.openResult() ? transfer.openResult() : ec;
        }
        return !ec || !m_finishOnError;
    };

    boost::asio::io_context eventLoop;
    const auto download =
        BufferedTransfer::start(request,
                                {.executor = eventLoop.get_executor(),
                                 .settings = m_settings,
                                 .emulator = m_sessionEmulator,
                                 .headers = assembleHeaders(m_defaultHeaders, m_sessionEmulator, request),
                                 .interruptOnHeaders = m_interruptOnHeaders},
                                listener);
    // Declared last, so destroyed first: its destructor waits for a callback running on another
    // thread, so `download` outlives the cancel() call. If a stop was requested earlier, the
    // cancel happens right here, before the loop runs.
    const std::stop_callback cancelOnStop(m_stopToken, [&] { download->cancel(); });
    // Returns once the loop is out of work. Finish must have come by then, as value() throws on an
    // empty optional.
    eventLoop.run();
    return std::move(response).value();
}

} // namespace corvane::http
