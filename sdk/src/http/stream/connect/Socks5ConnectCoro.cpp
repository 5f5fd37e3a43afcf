#include "stream/connect/Socks5ConnectCoro.h"

#include "stream/HttpBase.h"

#include <corvane/http/stream/SocksCategories.h>
#include <corvane/http/text/HttpError.h>

namespace corvane::http::detail::connect {

using tcp::Socks5Code;
using tcp::Socks5Method;

Socks5ConnectCoro::Socks5ConnectCoro(HttpBase& stream, Completion completion, HttpProxySettings proxy)
    : ProxyBase(stream, std::move(completion), "Socks5Connect", std::move(proxy))
{}

void Socks5ConnectCoro::step(error_code ec)
{
    if (ec)
        return finish(ec);

    BOOST_ASIO_CORO_REENTER(*this)
    {
        if (!textsFit())
            return finish(asio::error::no_protocol_option);
        // The proxy is told the host by name and looks it up itself.
        if (!targetPort())
            return finish(asio::error::service_not_found);
        BOOST_ASIO_CORO_YIELD connectProxy();

        BOOST_ASIO_CORO_YIELD sendLogged("emitting method selection request", tcp::makeSocks5Greeting(hasLogin()));
        BOOST_ASIO_CORO_YIELD receive(tcp::socks5AnswerSize); // version, chosen method
        logAnswer("got method selection response");

        if ((ec = judgeMethod(tcp::parseSocks5Method(answer()))))
            return finish(ec);
        if (tcp::parseSocks5Method(answer()) == Socks5Method::Password) {
            BOOST_ASIO_CORO_YIELD sendPassword();
            BOOST_ASIO_CORO_YIELD receive(tcp::socks5AnswerSize); // version, verdict
            logAnswer("got user/password response");
            if (!tcp::isSocks5AuthAccepted(answer()))
                return finish(make_error_code(errc::permission_denied));
        }

        BOOST_ASIO_CORO_YIELD sendLogged("emitting connect request",
                                         tcp::makeSocks5ConnectRequest(stream().host(), *targetPort()));
        BOOST_ASIO_CORO_YIELD receive(tcp::socks5AnswerSize); // version, reply code
        if ((ec = judgeReply()))
            return finish(ec);

        while ((m_bytesMissing = tcp::socks5ReplyBytesMissing(answer())) != 0u) {
            if (!m_bytesMissing)
                return finish(asio::error::operation_not_supported);
            BOOST_ASIO_CORO_YIELD receive(*m_bytesMissing); // the bound address, which nobody needs
        }
        logAnswer("got connect response");
        finish();
    }
}

bool Socks5ConnectCoro::textsFit() const
{
    return std::max({proxy().user.size(), proxy().password.size(), stream().host().size()}) <= tcp::socks5MaxTextSize;
}

bool Socks5ConnectCoro::hasLogin() const
{
    return !proxy().user.empty();
}

error_code Socks5ConnectCoro::judgeMethod(Socks5Method method) const
{
    switch (tcp::judgeSocks5Method(method, hasLogin())) {
    case tcp::Socks5MethodVerdict::Taken:
        return {};
    case tcp::Socks5MethodVerdict::LoginWanted:
        return error::proxy_login_required;
    case tcp::Socks5MethodVerdict::NotOffered:
        break;
    }
    return asio::error::no_protocol_option;
}

void Socks5ConnectCoro::sendPassword()
{
    log().trace("emitting user/password request: ***");
    send(tcp::makeSocks5AuthRequest(proxy().user, proxy().password));
}

error_code Socks5ConnectCoro::judgeReply() const
{
    const std::optional<Socks5Code> code = tcp::parseSocks5Reply(answer());
    if (!code || *code > Socks5Code::AddressTypeNotSupported)
        return asio::error::no_protocol_option;
    if (code == Socks5Code::Succeeded)
        return {};
    return {static_cast<int>(*code), error::get_socks5_category()};
}

} // namespace corvane::http::detail::connect
