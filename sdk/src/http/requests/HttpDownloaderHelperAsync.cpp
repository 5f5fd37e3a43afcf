#include <corvane/http/requests/HttpDownloaderHelperAsync.h>

#include "requests/BufferedTransfer.h"
#include "requests/RequestHeaders.h"

#include <corvane/http/context/HttpApplicationContext.h>
#include <corvane/http/stream/StatusCategory.h>
#include <corvane/utils/MakeSharedHelper.h>

namespace corvane::http {

using boost::beast::http::verb;

std::shared_ptr<HttpDownloaderHelperAsync> HttpDownloaderHelperAsync::create(HttpApplicationContext& context)
{
    return std::make_shared<MakeSharedHelper<HttpDownloaderHelperAsync>>(context);
}

HttpDownloaderHelperAsync::HttpDownloaderHelperAsync(HttpApplicationContext& context) : m_context(context) {}

void HttpDownloaderHelperAsync::perform(Handler handler, HttpSimpleRequest request)
{
    request.version = HttpSimpleRequest().version;
    const auto emulator = m_context.sessionEmulator();
    auto listener = [self = shared_from_this(), handler = std::move(handler), emulator, url = request.url](
                        BufferedTransfer& transfer, BufferedTransfer::Event event, boost::system::error_code ec) {
        // An error page is read like any body; an open that brought no response ends the request with its code.
        if (event != HttpDownloaderEvent::Finish)
            return !ec || isStatusError(ec);

        HttpSimpleResponse& response = self->m_response;
        response = transfer.takeResponse();
        EmulatorProcessResponse(emulator, response.url, response.headers);
        response.error = ec;
        response.openError = transfer.openResult();
        response.url = url;
        handler(self, !ec);
        return true;
    };
    BufferedTransfer::start(request,
                            {.executor = m_context.executor(),
                             .settings = m_context.settings(),
                             .emulator = emulator,
                             .headers = assembleHeaders(m_context.headers(), emulator, request)},
                            std::move(listener));
}

void HttpDownloaderHelperAsync::perform(const HttpSimpleRequest& request, Handler handler)
{
    perform(std::move(handler), request);
}

void HttpDownloaderHelperAsync::perform(Handler handler, std::string url, HttpCookies cookies, HttpHeaders headers,
                                        verb method, std::string body)
{
    perform(std::move(handler),
            HttpSimpleRequest{std::move(url), std::move(cookies), std::move(headers), method, std::move(body)});
}

void HttpDownloaderHelperAsync::perform(Handler handler, std::string url, HttpCookies cookies, HttpHeaders headers,
                                        bool headOnly)
{
    perform(std::move(handler), std::move(url), std::move(cookies), std::move(headers),
            headOnly ? verb::head : verb::get, {});
}

void HttpDownloaderHelperAsync::perform(Handler handler, std::string url, HttpCookies cookies, bool headOnly)
{
    perform(std::move(handler), std::move(url), std::move(cookies), {}, headOnly);
}

void HttpDownloaderHelperAsync::perform(Handler handler, std::string url, bool headOnly)
{
    perform(std::move(handler), std::move(url), {}, headOnly);
}

} // namespace corvane::http
