#pragma once

#include "stream/connect/ProxyBase.h"

namespace corvane::http::detail::connect {

/// Asks a SOCKS4 proxy for a connection to each IPv4 address of the host in turn, until one is granted.
class Socks4ConnectCoro final : public ProxyBase
{
public:
    Socks4ConnectCoro(HttpBase& stream, Completion completion, HttpProxySettings proxy);

private:
    void step(error_code ec) override;
    void logFailure(error_code) const override {}
    void sendRequest();
    error_code judgeReply() const;

    Endpoints::const_iterator m_target;
    error_code m_refusal;
};

} // namespace corvane::http::detail::connect
