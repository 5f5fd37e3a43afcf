#include <corvane/tcp/Socks4Handshake.h>

#include <corvane/tcp/TcpErrors.h>

#include <boost/asio/error.hpp>

namespace corvane::tcp {

using boost::system::error_code;

Socks4Handshake::Socks4Handshake(const std::vector<boost::asio::ip::address>& targets, std::uint16_t port,
                                 std::string user)
    : m_port(port), m_user(std::move(user))
{
    for (const boost::asio::ip::address& address : targets)
        if (address.is_v4())
            m_targets.push_back(address.to_v4());
}

Socks4Handshake::Step Socks4Handshake::start()
{
    m_next = 0;
    return askNext();
}

Socks4Handshake::Step Socks4Handshake::received(ByteView bytes)
{
    m_answer.assign(bytes.begin(), bytes.end());
    const std::optional<Socks4Code> code = parseSocks4Reply(m_answer);
    if (!code)
        return finish(error::unsupported_protocol_option);
    if (code == Socks4Code::Granted)
        return finish({});
    const Socks4Code refusal = code == Socks4Code{0} ? Socks4Code::Rejected : *code;
    m_refusal = {static_cast<int>(refusal), error::tcp_socks4_category()};
    return askNext();
}

Socks4Handshake::Step Socks4Handshake::failed(error_code error)
{
    return finish(m_refusal ? m_refusal : error);
}

boost::asio::ip::address_v4 Socks4Handshake::target() const
{
    return m_target;
}

Socks4Handshake::Step Socks4Handshake::askNext()
{
    if (m_next >= m_targets.size())
        return finish(m_refusal ? m_refusal : error_code(boost::asio::error::address_family_not_supported));
    m_target = m_targets[m_next++];
    return {makeSocks4Request(m_target.to_bytes(), m_port, m_user), socks4ReplySize};
}

Socks4Handshake::Step Socks4Handshake::finish(error_code result)
{
    m_result = result;
    m_next = m_targets.size();
    return {};
}

} // namespace corvane::tcp
