#include "stream/connect/TunnelConnectCoro.h"

#include "stream/HttpBase.h"

#include <corvane/http/stream/StatusCategory.h>
#include <corvane/tcp/TcpErrors.h>

namespace corvane::http::detail::connect {

namespace {

/// The handshake's result as a download stream gives it: a refusal as the proxy's status in the download's own
/// category, and another 2xx, which opens no tunnel, as 417.
error_code downloadErrorOf(error_code result)
{
    constexpr int successClass = 2;
    constexpr unsigned expectationFailed = 417;
    if (result.category() != tcp::error::tcp_http_category())
        return result;
    if (result.value() / 100 == successClass)
        return makeStatusError(expectationFailed);
    return makeStatusError(static_cast<unsigned>(result.value()));
}

} // namespace

TunnelConnectCoro::TunnelConnectCoro(HttpBase& stream, Completion completion, HttpProxySettings proxy)
    : ProxyBase(stream, std::move(completion), "TunnelConnect", std::move(proxy))
{}

void TunnelConnectCoro::step(error_code ec)
{
    // The proxy's hanging up is an answer too, an empty one, and the handshake knows what it means there.
    if (ec && ec != asio::error::eof)
        return finish(ec);

    BOOST_ASIO_CORO_REENTER(*this)
    {
        // The proxy is told the host by name and looks it up itself.
        if (!targetPort())
            return finish(asio::error::service_not_found);
        BOOST_ASIO_CORO_YIELD connectProxy();

        m_handshake.emplace(stream().host(), *targetPort(), proxy().user, proxy().password);
        m_step = m_handshake->start();
        log().trace("emitting connect request:\n%1%", m_step.message);
        BOOST_ASIO_CORO_YIELD send({m_step.message.begin(), m_step.message.end()});
        do {
            BOOST_ASIO_CORO_YIELD receiveSome();
            m_step = m_handshake->received(std::string_view(m_answer).substr(0, transferred()));
        } while (!m_step.done());
        log().trace("got connect response:\n%1%", m_handshake->answer());
        finish(downloadErrorOf(m_handshake->result()));
    }
}

void TunnelConnectCoro::receiveSome()
{
    m_answer.resize(m_step.readAtMost);
    stream().socket().async_read_some(asio::buffer(m_answer), resume());
}

} // namespace corvane::http::detail::connect
