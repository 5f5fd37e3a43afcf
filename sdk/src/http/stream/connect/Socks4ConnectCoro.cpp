#include "stream/connect/Socks4ConnectCoro.h"

#include <corvane/http/stream/SocksCategories.h>

namespace corvane::http::detail::connect {

using tcp::Socks4Code;

Socks4ConnectCoro::Socks4ConnectCoro(HttpBase& stream, Completion completion, HttpProxySettings proxy)
    : ProxyBase(stream, std::move(completion), "Socks4Connect", std::move(proxy))
{}

void Socks4ConnectCoro::step(error_code ec)
{
    // Most proxies hang up after a refusal, and the refusal says more than the failed second try.
    if (ec)
        return finish(m_refusal ? m_refusal : ec);

    BOOST_ASIO_CORO_REENTER(*this)
    {
        BOOST_ASIO_CORO_YIELD connectProxy();
        BOOST_ASIO_CORO_YIELD resolveTarget();

        for (m_target = targets().begin(); m_target != targets().end(); ++m_target) {
            if (!m_target->endpoint().address().is_v4())
                continue;
            BOOST_ASIO_CORO_YIELD sendRequest();
            BOOST_ASIO_CORO_YIELD receive(tcp::socks4ReplySize);
            logAnswer("got connect response");
            ec = judgeReply();
            if (ec.category() != error::get_socks4_category())
                return finish(ec);
            m_refusal = ec;
        }
        finish(m_refusal ? m_refusal : asio::error::address_family_not_supported);
    }
}

void Socks4ConnectCoro::sendRequest()
{
    const asio::ip::tcp::endpoint target = m_target->endpoint();
    sendLogged("emitting connect request",
               tcp::makeSocks4Request(target.address().to_v4().to_bytes(), target.port(), proxy().user));
}

error_code Socks4ConnectCoro::judgeReply() const
{
    const std::optional<Socks4Code> code = tcp::parseSocks4Reply(answer());
    if (!code)
        return asio::error::no_protocol_option;
    if (code == Socks4Code::Granted)
        return {};
    // As an error code, 0 would read as success.
    const Socks4Code refusal = code == Socks4Code{0} ? Socks4Code::Rejected : *code;
    return {static_cast<int>(refusal), error::get_socks4_category()};
}

} // namespace corvane::http::detail::connect
