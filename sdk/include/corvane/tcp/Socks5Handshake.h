#pragma once

#include <corvane/tcp/ProxyMessages.h>

#include <boost/system/error_code.hpp>

#include <cstddef>
#include <string>

namespace corvane::tcp {

/// The SOCKS5 exchange that turns a connection to a proxy into a connection to the target, without the connection:
/// it says what to send and how many bytes to read next, is handed what was read, and ends with one result. Every
/// transport that speaks SOCKS5 drives it over its own socket, so that all of them send the same bytes and fail alike.
///
/// A password is offered only where there is a user name. A proxy that wants a login that is not set, or that
/// chooses a method not offered, fails the exchange at once. The results are those of `TcpErrors.h`: a refusal of the
/// exchange's own in "corvane.tcp", and a connect request that the proxy refuses with its reply code in
/// "corvane.tcp.socks5"; a text too long for the protocol fails before anything is sent.
class Socks5Handshake
{
public:
    /// What the transport does next: write `message`, if any, then read exactly `expected` bytes and hand them to
    /// `received`. Neither means that the exchange is over.
    struct Step
    {
        Bytes message;
        std::size_t expected = 0;
        /// For the log: which request this is and answers ("connect"), and whether the message is a secret that no
        /// record may show.
        const char* name = "";
        bool secret = false;

        bool done() const { return message.empty() && expected == 0; }
    };

    Socks5Handshake(std::string host, std::uint16_t port, std::string user, std::string password);

    Step start();
    Step received(ByteView bytes);

    /// Empty once the proxy carries the target's bytes, and then nothing of the proxy's reply is left unread.
    boost::system::error_code result() const { return m_result; }
    /// What the proxy answered to the last message, for the log.
    ByteView answer() const { return m_answer; }

private:
    enum class Phase
    {
        Method,
        Password,
        ReplyHead,
        BoundAddress,
        Done,
    };

    bool hasLogin() const { return !m_user.empty(); }
    Step chooseMethod();
    Step checkPassword();
    Step checkReply();
    Step sendConnectRequest();
    Step finish(boost::system::error_code result);

    std::string m_host;
    std::uint16_t m_port;
    std::string m_user;
    std::string m_password;
    Phase m_phase = Phase::Method;
    Bytes m_answer;
    boost::system::error_code m_result;
};

} // namespace corvane::tcp
