#pragma once

#include <corvane/tcp/ProxyMessages.h>

#include <boost/system/error_code.hpp>

#include <cstddef>
#include <string>

namespace corvane::tcp {

/// The CONNECT exchange that turns a connection to an HTTP proxy into a tunnel to the target, without the connection:
/// it gives the request to send and how much may be read next, is handed what was read, and ends with one result.
/// Every transport that asks an HTTP proxy for a tunnel drives it over its own socket, so that all of them send the
/// same bytes and take the same answers for a tunnel.
///
/// The target is named by host and port alone; credentials go along only where there is a user name. Only status 200
/// opens the tunnel, and only when the proxy announces and sends nothing after its head: the target cannot have
/// spoken yet, so such bytes are the proxy's own page, and a client that took them for the target's would read that
/// page as the start of its own exchange. The results:
/// - any other status, 2xx ones included: that status in "corvane.tcp.http";
/// - a head that is no HTTP response, or longer than `headLimit`: the parser's error (its lines may end with a bare
///   LF, as some proxies send them);
/// - a 200 with a body: `boost::beast::http::error::unexpected_body`;
/// - the proxy hanging up: `end_of_stream` before any byte, `partial_message` within the head.
class HttpConnectHandshake
{
public:
    /// The most that a proxy may answer before its tunnel begins.
    static constexpr std::size_t headLimit = 8192;

    /// What the transport does next: write `message`, if any, then read once, at most `readAtMost` bytes, and hand
    /// them to `received`. Neither means that the exchange is over.
    struct Step
    {
        std::string message;
        std::size_t readAtMost = 0;

        bool done() const { return message.empty() && readAtMost == 0; }
    };

    HttpConnectHandshake(std::string host, std::uint16_t port, std::string user, std::string password);

    Step start();
    /// What one read gave; no bytes when the proxy closed the connection.
    Step received(std::string_view bytes);

    /// Empty once the proxy carries the target's bytes.
    boost::system::error_code result() const { return m_result; }
    /// What the proxy has answered so far, for the log.
    const std::string& answer() const { return m_answer; }

private:
    Step readMore() const;
    Step judgeHead(std::size_t headSize);
    Step judgeStatus(unsigned status, bool bodyAnnounced, std::size_t headSize);
    Step finish(boost::system::error_code result);

    std::string m_host;
    std::uint16_t m_port;
    std::string m_user;
    std::string m_password;
    std::string m_answer;
    bool m_done = false;
    boost::system::error_code m_result;
};

} // namespace corvane::tcp
