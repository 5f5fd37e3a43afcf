#include <corvane/http/requests/HttpRequestPerformImpl.h>

#include "requests/BufferedTransfer.h"
#include "requests/RequestHeaders.h"

#include <corvane/http/HttpLogger.h>
#include <corvane/http/context/HttpApplicationContext.h>
#include <corvane/http/stream/StatusCategory.h>
#include <corvane/http/text/HeaderHelpers.h>
#include <corvane/http/url/UrlText.h>

#include <boost/asio/post.hpp>

namespace corvane::http {

using boost::system::error_code;

/// Follows the events of one request.
class HttpRequestPerformImpl::Run
{
public:
    Run(std::shared_ptr<HttpRequestPerformImpl> performer, ResponseHandler handler, bool interruptOnHeaders)
        : m_performer(std::move(performer)),
          m_handler(std::move(handler)),
          m_interruptOnHeaders(interruptOnHeaders),
          m_log("RequestPerform", m_performer.get())
    {}

    bool operator()(BufferedTransfer& transfer, BufferedTransfer::Event event, error_code ec)
    {
        m_log.trace("calling notify: event = %1%, ec = %2%, %3%", static_cast<int>(event), ec, ec.message());
        switch (event) {
        case HttpDownloaderEvent::Open:
            return onOpen(transfer, ec);
        case HttpDownloaderEvent::Redirect:
            return onRedirect(transfer);
        case HttpDownloaderEvent::Finish:
            onFinish(transfer, ec);
            return true;
        default:
            return true;
        }
    }

private:
    bool onOpen(const BufferedTransfer& transfer, error_code ec) const
    {
        if (!ec)
            return true;
        const bool goOn = m_interruptOnHeaders || isStatusError(ec);
        m_log.logFormatted(goOn ? Severity::Warning : Severity::Error, "open event failed: ec = %1%, %2%, url = %3%",
                           ec, ec.message(), transfer.responseUrl());
        return goOn;
    }

    bool onRedirect(const BufferedTransfer& transfer)
    {
        ++m_redirectCount;
        const std::string from = transfer.responseUrl();
        const HttpHeaders headers = transfer.responseHeaders();
        if (m_log.isEnabled(Severity::Debug))
            m_log.debug("making redirect from { %1% } to { %2% }", from, BuildUrlFromHref(from, GetLocation(headers)));
        return !m_performer->m_redirectHandler || m_performer->m_redirectHandler(from, headers);
    }

    void onFinish(BufferedTransfer& transfer, error_code ec) const
    {
        HttpSimpleResponse response = transfer.takeResponse();
        if (ec) {
            m_log.warning("finished with ec = %1%, %2%, url = %3%, redirected %4% times", ec, ec.message(),
                          response.url, m_redirectCount);
        }
        response.error = ec ? ec : transfer.openResult();
        if (isStatusError(transfer.openResult()))
            response.openError = transfer.openResult();

        m_performer->becomeIdle();
        if (m_handler)
            m_handler(std::move(response));
    }

    std::shared_ptr<HttpRequestPerformImpl> m_performer;
    ResponseHandler m_handler;
    bool m_interruptOnHeaders;
    std::uint64_t m_redirectCount = 0;
    HttpLogger m_log;
};

HttpRequestPerformImpl::HttpRequestPerformImpl(HttpApplicationContext& context, RedirectHandler redirectHandler,
                                               bool interruptOnHeaders)
    : m_context(context), m_redirectHandler(std::move(redirectHandler)), m_interruptOnHeaders(interruptOnHeaders)
{}

void HttpRequestPerformImpl::perform(const HttpSimpleRequest& request, ResponseHandler handler, bool interruptOnHeaders)
{
    namespace errc = boost::system::errc;
    const HttpLogger log("RequestPerform", this);
    const BufferedTransfer::Options options{.executor = m_context.executor(),
                                            .settings = m_context.settings(),
                                            .emulator = m_context.sessionEmulator(),
                                            .headers = assembleHeaders(m_context.headers(), nullptr, request),
                                            .interruptOnHeaders = m_interruptOnHeaders || interruptOnHeaders};
    const std::lock_guard lock(m_mutex);
    if (!m_downloader.expired()) {
        log.warning("Performing new request when previous is not ended");
        return refuse(std::move(handler), make_error_code(errc::operation_in_progress));
    }
    try {
        m_downloader =
            BufferedTransfer::start(request, options, Run(shared_from_this(), handler, options.interruptOnHeaders));
    } catch (const std::logic_error& failure) {
        log.error("perform: %1%, url = %2%", failure.what(), request.url);
        refuse(std::move(handler), make_error_code(errc::invalid_argument));
    }
}

void HttpRequestPerformImpl::cancel()
{
    std::unique_lock lock(m_mutex);
    const auto downloader = m_downloader.lock();
    lock.unlock();
    if (downloader)
        downloader->cancel();
}

void HttpRequestPerformImpl::refuse(ResponseHandler handler, error_code reason) const
{
    if (handler)
        boost::asio::post(m_context.executor(), [handler = std::move(handler), reason] { handler({reason}); });
}

void HttpRequestPerformImpl::becomeIdle()
{
    const std::lock_guard lock(m_mutex);
    m_downloader.reset();
}

std::shared_ptr<HttpRequestPerform> makeRequestPerformImpl(HttpApplicationContext& context,
                                                           RedirectHandler redirectHandler, bool interruptOnHeaders)
{
    return std::make_shared<HttpRequestPerformImpl>(context, std::move(redirectHandler), interruptOnHeaders);
}

} // namespace corvane::http
