#pragma once

#include "stream/connect/ProxyBase.h"

namespace corvane::http::detail::connect {

/// Asks a SOCKS5 proxy for a connection to the host by name, giving user name and password if it wants them.
class Socks5ConnectCoro final : public ProxyBase
{
public:
    Socks5ConnectCoro(HttpBase& stream, Completion completion, HttpProxySettings proxy);

private:
    void step(error_code ec) override;
    bool textsFit() const;
    /// A login is offered only where the settings hold a user name.
    bool hasLogin() const;
    error_code judgeMethod(tcp::Socks5Method method) const;
    void sendPassword();
    error_code judgeReply() const;

    std::optional<std::size_t> m_bytesMissing;
};

} // namespace corvane::http::detail::connect
