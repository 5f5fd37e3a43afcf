#include "requests/BufferedTransfer.h"

#include <corvane/http/context/HttpConnectionSettings.h>
#include <corvane/http/text/HeaderHelpers.h>

#include <boost/asio/error.hpp>

#include <algorithm>

namespace corvane::http {

std::shared_ptr<HttpDownloader> BufferedTransfer::start(const HttpSimpleRequest& request, const Options& options,
                                                        Listener listener)
{
    const auto transfer = std::make_shared<BufferedTransfer>();
    auto callback = [transfer, listener = std::move(listener)](Event event, boost::system::error_code ec) {
        if (event == Event::Open)
            transfer->m_openResult = ec;
        else if (event == Event::Finish && ec == boost::asio::error::eof)
            ec.clear();
        return listener(*transfer, event, ec);
    };
    const auto downloader = std::make_shared<HttpDownloaderImpl>(
        options.executor, options.settings, request.url, transfer->m_body, std::move(callback), options.emulator);
    transfer->m_downloader = downloader;

    downloader->setBodyLimit(std::min(request.bodyLimit, maxBodySize));
    downloader->setAttemptTimeout(options.settings->answerTimeout);
    downloader->setHttpVersion(static_cast<int>(request.version));
    downloader->setMethod(request.method);
    if (request.addressRule != AddressRule::Any)
        downloader->setAddressRule(request.addressRule);
    downloader->addHeaders(options.headers);
    if (!request.body.empty())
        downloader->setContent(request.body);
    if (options.interruptOnHeaders)
        downloader->setOption(option::interruptOnHeaders, "1");
    downloader->start();
    return downloader;
}

HttpHeaders BufferedTransfer::responseHeaders() const
{
    return std::shared_ptr(m_downloader)->responseHeaders();
}

std::string BufferedTransfer::responseUrl() const
{
    return std::shared_ptr(m_downloader)->responseUrl();
}

HttpSimpleResponse BufferedTransfer::takeResponse()
{
    HttpSimpleResponse response{.headers = responseHeaders(), .body = m_body->take(), .url = responseUrl()};
    response.cookies = CollectSetCookies(response.headers);
    return response;
}

} // namespace corvane::http
