#pragma once

#include "stream/ResponseReader.h"
#include "stream/connect/ProxyBase.h"

namespace corvane::http::detail::connect {

/// Asks an HTTP proxy for a tunnel with CONNECT. A refusal is its status as an error code.
class TunnelConnectCoro final : public ProxyBase
{
public:
    TunnelConnectCoro(HttpBase& stream, Completion completion, HttpProxySettings proxy);

private:
    void step(error_code ec) override;
    void sendRequest();
    error_code judgeResponse() const;

    ResponseReader m_reader;
};

} // namespace corvane::http::detail::connect
