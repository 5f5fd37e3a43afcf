#pragma once

#include "stream/connect/ProxyBase.h"

#include <corvane/tcp/Socks5Handshake.h>

namespace corvane::http::detail::connect {

/// Asks a SOCKS5 proxy for a connection to the host by name, giving user name and password if it wants them: drives
/// the one SOCKS5 handshake over the stream's socket.
class Socks5ConnectCoro final : public ProxyBase
{
public:
    Socks5ConnectCoro(HttpBase& stream, Completion completion, HttpProxySettings proxy);

private:
    void step(error_code ec) override;
    void sendStep();
    /// Hands the bytes just read to the handshake, and logs a whole answer.
    void handOver();

    std::optional<tcp::Socks5Handshake> m_handshake;
    tcp::Socks5Handshake::Step m_step;
};

} // namespace corvane::http::detail::connect
