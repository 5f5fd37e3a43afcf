#include "stream/connect/Socks5ConnectCoro.h"

#include "stream/HttpBase.h"

#include <corvane/http/stream/SocksCategories.h>
#include <corvane/http/text/HttpError.h>
#include <corvane/tcp/TcpErrors.h>

namespace corvane::http::detail::connect {

namespace {

/// The handshake's result as a download stream gives it: a refused connect in the download's own category, and the
/// protocol's limits and faults as one system error.
error_code downloadErrorOf(error_code result)
{
    namespace tcpError = tcp::error;
    if (result.category() == tcpError::tcp_socks5_category())
        return {result.value(), error::get_socks5_category()};
    if (result == tcpError::login_required)
        return error::proxy_login_required;
    if (result == tcpError::user_name_too_long || result == tcpError::password_too_long ||
        result == tcpError::unsupported_protocol_option || result == asio::error::host_not_found)
        return asio::error::no_protocol_option;
    return result;
}

} // namespace

Socks5ConnectCoro::Socks5ConnectCoro(HttpBase& stream, Completion completion, HttpProxySettings proxy)
    : ProxyBase(stream, std::move(completion), "Socks5Connect", std::move(proxy))
{}

void Socks5ConnectCoro::step(error_code ec)
{
    if (ec)
        return finish(ec);

    BOOST_ASIO_CORO_REENTER(*this)
    {
        m_handshake.emplace(stream().host(), targetPort().value_or(0), proxy().user, proxy().password);
        if ((m_step = m_handshake->start()).done())
            return finish(downloadErrorOf(m_handshake->result()));
        // The proxy is told the host by name and looks it up itself.
        if (!targetPort())
            return finish(asio::error::service_not_found);
        BOOST_ASIO_CORO_YIELD connectProxy();

        while (!m_step.done()) {
            if (!m_step.message.empty()) {
                BOOST_ASIO_CORO_YIELD sendStep();
            }
            BOOST_ASIO_CORO_YIELD receive(m_step.expected);
            handOver();
        }
        if ((ec = m_handshake->result()))
            return finish(downloadErrorOf(ec));
        finish();
    }
}

void Socks5ConnectCoro::sendStep()
{
    const std::string description = std::string("emitting ") + m_step.name + " request";
    if (m_step.secret) {
        log().trace("%1%: ***", description);
        return send(std::move(m_step.message));
    }
    sendLogged(description.c_str(), std::move(m_step.message));
}

void Socks5ConnectCoro::handOver()
{
    const std::string description = std::string("got ") + m_step.name + " response";
    m_step = m_handshake->received(answer().last(m_step.expected));
    if (m_step.done() || !m_step.message.empty())
        logAnswer(description.c_str());
}

} // namespace corvane::http::detail::connect
