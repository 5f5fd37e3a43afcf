#pragma once

#include "stream/connect/ProxyBase.h"

#include <corvane/tcp/Socks4Handshake.h>

namespace corvane::http::detail::connect {

/// Asks a SOCKS4 proxy for a connection to each IPv4 address of the host in turn, until one is granted: drives the one
/// SOCKS4 handshake over the stream's socket.
class Socks4ConnectCoro final : public ProxyBase
{
public:
    Socks4ConnectCoro(HttpBase& stream, Completion completion, HttpProxySettings proxy);

private:
    void step(error_code ec) override;
    void logFailure(error_code) const override {}

    std::optional<tcp::Socks4Handshake> m_handshake;
    tcp::Socks4Handshake::Step m_step;
};

} // namespace corvane::http::detail::connect
