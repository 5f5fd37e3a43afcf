#include "stream/connect/TunnelConnectCoro.h"

#include "stream/HttpBase.h"
#include "stream/Messages.h"

#include <corvane/http/stream/StatusCategory.h>

namespace corvane::http::detail::connect {

namespace {

constexpr std::size_t responseBufferSize = 4096;

} // namespace

TunnelConnectCoro::TunnelConnectCoro(HttpBase& stream, Completion completion, HttpProxySettings proxy)
    : ProxyBase(stream, std::move(completion), "TunnelConnect", std::move(proxy)), m_reader(responseBufferSize)
{}

void TunnelConnectCoro::step(error_code ec)
{
    // Only the read meets the end of the connection, and the reader knows what it means there.
    if (ec && ec != asio::error::eof)
        return finish(ec);

    BOOST_ASIO_CORO_REENTER(*this)
    {
        // The proxy is told the host by name and looks it up itself.
        if (!targetPort())
            return finish(asio::error::service_not_found);
        BOOST_ASIO_CORO_YIELD connectProxy();

        BOOST_ASIO_CORO_YIELD sendRequest();
        do {
            BOOST_ASIO_CORO_YIELD stream().socket().async_read_some(m_reader.receiveSpace(), resume());
            ec = m_reader.parseHeader(ec, transferred());
        } while (ec == beast::http::error::need_more);
        finish(ec ? ec : judgeResponse());
    }
}

void TunnelConnectCoro::sendRequest()
{
    const std::string request = tcp::makeConnectRequest(stream().host(), *targetPort(), proxy().user, proxy().password);
    log().trace("emitting connect request:\n%1%", request);
    send({request.begin(), request.end()});
}

error_code TunnelConnectCoro::judgeResponse() const
{
    using beast::http::status;

    const ResponseHeader& response = *m_reader.header();
    log().trace("got connect response:\n%1%", headerText(response));
    if (response.result() == status::ok)
        return {};
    if (beast::http::to_status_class(response.result_int()) == beast::http::status_class::successful)
        return makeStatusError(static_cast<unsigned>(status::expectation_failed));
    return makeStatusError(response.result_int());
}

} // namespace corvane::http::detail::connect
