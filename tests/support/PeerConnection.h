#pragma once

#include "Certificate.h"

#include <map>
#include <string>
#include <string_view>

struct ssl_st;

namespace support {

/// Thrown by a read or write when the client has gone. It ends the script quietly.
struct ClientGone
{};

/// An HTTP request as a scripted peer received it.
struct PeerRequest
{
    std::string method;
    std::string target;
    std::map<std::string, std::string> headers; ///< By lower-case name.
    std::string body;

    /// The value of the header with this lower-case name, or an empty text.
    std::string header(const std::string& name) const;
};

/// The server's end of one connection, with blocking operations for a script to call.
/// When the script returns, the socket is closed without a TLS close_notify, unless `finishTls` was called.
class PeerConnection
{
public:
    /// `socket` stays the caller's to close.
    PeerConnection(int socket, int number);
    ~PeerConnection();
    PeerConnection(const PeerConnection&) = delete;
    PeerConnection& operator=(const PeerConnection&) = delete;

    /// 0 for the peer's first connection, 1 for its second, and so on.
    int number() const { return m_number; }
    /// The IPv4 address that the client connected from, such as "127.0.0.1".
    std::string clientAddress() const;

    /// Performs the server's handshake; all later reads and writes are encrypted.
    void startTls(const Certificate& certificate);
    /// Sends close_notify.
    void finishTls();

    std::string readSome();
    std::string read(std::size_t size);
    /// Reads up to and including `delimiter`.
    std::string readUntil(std::string_view delimiter);
    /// Reads a header and the body that its Content-Length announces.
    PeerRequest readRequest();

    void write(std::string_view bytes);

    /// Says nothing more until the client or the peer ends the connection.
    [[noreturn]] void stall();
    /// Makes the close a TCP reset.
    void resetOnClose();
    /// Passes bytes both ways between the client and this loopback port, as a proxy does. Not after `startTls`.
    void relayTo(std::uint16_t port);

private:
    void receive();

    int m_socket;
    int m_number;
    ssl_st* m_tls = nullptr;
    std::string m_received;
};

} // namespace support
