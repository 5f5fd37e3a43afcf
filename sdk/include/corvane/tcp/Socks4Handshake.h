#pragma once

#include <corvane/tcp/ProxyMessages.h>

#include <boost/asio/ip/address.hpp>
#include <boost/system/error_code.hpp>

#include <cstddef>
#include <string>
#include <vector>

namespace corvane::tcp {

/// The SOCKS4 exchange that turns a connection to a proxy into a connection to the target, without the connection:
/// it says what to send and how many bytes to read next, is handed what was read, and ends with one result. Every
/// transport that speaks SOCKS4 drives it over its own socket, so that all of them send the same bytes and fail alike.
///
/// The protocol carries an IPv4 address and no name, so the transport looks the target up and hands over what it
/// found: each IPv4 address is asked for in turn, on the same connection, until the proxy grants one. The results are
/// those of `TcpErrors.h`: a refusal with the proxy's reply code in "corvane.tcp.socks4" (a code of 0, which would
/// read as success, taken for a plain refusal), `unsupported_protocol_option` for a reply that is no SOCKS4 reply, and
/// `address_family_not_supported` where the target has no IPv4 address. Most proxies hang up after a refusal: a
/// transport that can no longer send or read says so with `failed`, and the refusal stays the result, since it says
/// more.
class Socks4Handshake
{
public:
    /// What the transport does next: write `message`, then read exactly `expected` bytes and hand them to `received`.
    /// Neither means that the exchange is over.
    struct Step
    {
        Bytes message;
        std::size_t expected = 0;

        bool done() const { return message.empty() && expected == 0; }
    };

    /// `targets` are all the addresses found for the target, in the order found.
    Socks4Handshake(const std::vector<boost::asio::ip::address>& targets, std::uint16_t port, std::string user);

    Step start();
    Step received(ByteView bytes);
    /// The transport failed to send the last message or read its answer with `error`.
    Step failed(boost::system::error_code error);

    /// Empty once the proxy carries the target's bytes.
    boost::system::error_code result() const { return m_result; }
    /// What the proxy answered to the last request, for the log.
    ByteView answer() const { return m_answer; }
    /// The address asked for in the last request, for the log.
    boost::asio::ip::address_v4 target() const;

private:
    Step askNext();
    Step finish(boost::system::error_code result);

    std::vector<boost::asio::ip::address_v4> m_targets;
    std::uint16_t m_port;
    std::string m_user;
    std::size_t m_next = 0;
    boost::asio::ip::address_v4 m_target;
    Bytes m_answer;
    boost::system::error_code m_refusal;
    boost::system::error_code m_result;
};

} // namespace corvane::tcp
