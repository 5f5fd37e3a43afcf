#include "stream/connect/Socks4ConnectCoro.h"

#include <corvane/http/stream/SocksCategories.h>
#include <corvane/tcp/TcpErrors.h>

namespace corvane::http::detail::connect {
namespace {

/// The handshake's result as a download stream gives it: a refused connect in the download's own category, and a
/// reply that is no SOCKS4 reply as a system error.
error_code downloadErrorOf(error_code result)
{
    if (result.category() == tcp::error::tcp_socks4_category())
        return {result.value(), error::get_socks4_category()};
    if (result == tcp::error::unsupported_protocol_option)
        return asio::error::no_protocol_option;
    return result;
}

std::vector<asio::ip::address> addressesOf(const asio::ip::tcp::resolver::results_type& targets)
{
    std::vector<asio::ip::address> addresses;
    for (const auto& target : targets)
        addresses.push_back(target.endpoint().address());
    return addresses;
}

} // namespace

Socks4ConnectCoro::Socks4ConnectCoro(HttpBase& stream, Completion completion, HttpProxySettings proxy)
    : ProxyBase(stream, std::move(completion), "Socks4Connect", std::move(proxy))
{}

void Socks4ConnectCoro::step(error_code ec)
{
    // Most proxies hang up after a refusal, which the handshake keeps as its result.
    if (ec && m_handshake) {
        m_handshake->failed(ec);
        return finish(downloadErrorOf(m_handshake->result()));
    }
    if (ec)
        return finish(ec);

    BOOST_ASIO_CORO_REENTER(*this)
    {
        BOOST_ASIO_CORO_YIELD connectProxy();
        BOOST_ASIO_CORO_YIELD resolveTarget();

        m_handshake.emplace(addressesOf(targets()), targets().empty() ? 0 : targets().begin()->endpoint().port(),
                            proxy().user);
        for (m_step = m_handshake->start(); !m_step.done(); m_step = m_handshake->received(answer())) {
            BOOST_ASIO_CORO_YIELD sendLogged("emitting connect request", std::move(m_step.message));
            BOOST_ASIO_CORO_YIELD receive(m_step.expected);
            logAnswer("got connect response");
        }
        if ((ec = m_handshake->result()))
            return finish(downloadErrorOf(ec));
        finish();
    }
}

} // namespace corvane::http::detail::connect
