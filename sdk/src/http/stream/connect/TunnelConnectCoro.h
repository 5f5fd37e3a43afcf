#pragma once

#include "stream/connect/ProxyBase.h"

#include <corvane/tcp/HttpConnectHandshake.h>

namespace corvane::http::detail::connect {

/// Asks an HTTP proxy for a tunnel with CONNECT: drives the one CONNECT handshake over the stream's socket. A refusal
/// is its status as an error code, 417 for a success that opens no tunnel.
class TunnelConnectCoro final : public ProxyBase
{
public:
    TunnelConnectCoro(HttpBase& stream, Completion completion, HttpProxySettings proxy);

private:
    void step(error_code ec) override;
    void receiveSome();

    std::optional<tcp::HttpConnectHandshake> m_handshake;
    tcp::HttpConnectHandshake::Step m_step;
    std::string m_answer;
};

} // namespace corvane::http::detail::connect
