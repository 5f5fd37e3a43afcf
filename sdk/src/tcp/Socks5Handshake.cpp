#include <corvane/tcp/Socks5Handshake.h>

#include <corvane/tcp/TcpErrors.h>

#include <boost/asio/error.hpp>

namespace corvane::tcp {

using boost::system::error_code;

Socks5Handshake::Socks5Handshake(std::string host, std::uint16_t port, std::string user, std::string password)
    : m_host(std::move(host)), m_port(port), m_user(std::move(user)), m_password(std::move(password))
{}

Socks5Handshake::Step Socks5Handshake::start()
{
    if (m_user.size() > socks5MaxTextSize)
        return finish(error::user_name_too_long);
    if (m_password.size() > socks5MaxTextSize)
        return finish(error::password_too_long);
    // No name that long can be looked up (a name has at most 253 characters), and the request has no room for it.
    if (m_host.size() > socks5MaxTextSize)
        return finish(boost::asio::error::host_not_found);
    m_phase = Phase::Method;
    return {makeSocks5Greeting(hasLogin()), socks5AnswerSize, "method selection"}; // version, chosen method
}

Socks5Handshake::Step Socks5Handshake::received(ByteView bytes)
{
    if (m_phase != Phase::BoundAddress)
        m_answer.clear();
    m_answer.insert(m_answer.end(), bytes.begin(), bytes.end());
    switch (m_phase) {
    case Phase::Method:
        return chooseMethod();
    case Phase::Password:
        return checkPassword();
    case Phase::ReplyHead:
    case Phase::BoundAddress:
        return checkReply();
    case Phase::Done:
        break;
    }
    return {};
}

Socks5Handshake::Step Socks5Handshake::chooseMethod()
{
    const Socks5Method method = parseSocks5Method(m_answer);
    switch (judgeSocks5Method(method, hasLogin())) {
    case Socks5MethodVerdict::Taken:
        break;
    case Socks5MethodVerdict::LoginWanted:
        return finish(error::login_required);
    case Socks5MethodVerdict::NotOffered:
        return finish(error::unsupported_protocol_option);
    }
    if (method != Socks5Method::Password)
        return sendConnectRequest();
    m_phase = Phase::Password;
    return {makeSocks5AuthRequest(m_user, m_password), socks5AnswerSize, "user/password", true}; // verdict
}

Socks5Handshake::Step Socks5Handshake::checkPassword()
{
    return isSocks5AuthAccepted(m_answer) ? sendConnectRequest() : finish(error::bad_credentials);
}

Socks5Handshake::Step Socks5Handshake::sendConnectRequest()
{
    m_phase = Phase::ReplyHead;
    // The version and the reply code first: a refusal ends the exchange before the rest of the reply is read.
    return {makeSocks5ConnectRequest(m_host, m_port), socks5AnswerSize, "connect"};
}

Socks5Handshake::Step Socks5Handshake::checkReply()
{
    if (m_phase == Phase::ReplyHead) {
        const std::optional<Socks5Code> code = parseSocks5Reply(m_answer);
        if (!code || *code > Socks5Code::AddressTypeNotSupported)
            return finish(error::unsupported_protocol_option);
        if (*code != Socks5Code::Succeeded)
            return finish(error::make_error_code(static_cast<error::socks5_errors>(*code)));
        m_phase = Phase::BoundAddress;
    }
    // Then the bound address, which nobody needs, and not a byte more: what follows is the target's.
    const std::optional<std::size_t> missing = socks5ReplyBytesMissing(m_answer);
    if (!missing)
        return finish(boost::asio::error::operation_not_supported);
    if (*missing == 0)
        return finish({});
    return {{}, *missing, "connect"};
}

Socks5Handshake::Step Socks5Handshake::finish(error_code result)
{
    m_phase = Phase::Done;
    m_result = result;
    return {};
}

} // namespace corvane::tcp
