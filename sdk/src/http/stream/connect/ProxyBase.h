#pragma once

#include "stream/StreamCoro.h"

#include <corvane/http/context/HttpProxySettings.h>
#include <corvane/tcp/ProxyMessages.h>

#include <optional>

namespace corvane::http::detail::connect {

/// The waits that the coroutines share which ask a proxy for a connection to the stream's host.
class ProxyBase : public StreamCoro
{
protected:
    ProxyBase(HttpBase& stream, Completion completion, const char* logClass, HttpProxySettings proxy);

    void logFailure(error_code ec) const override;

    void connectProxy();
    /// Fills targets(), for a proxy that can only be given an address.
    void resolveTarget();
    void send(tcp::Bytes message);
    /// Logs the bytes of `message` after `description`, and sends it.
    void sendLogged(const char* description, tcp::Bytes message);
    /// Appends exactly `size` bytes to answer(), which each message sent empties. What follows them stays in the
    /// socket.
    void receive(std::size_t size);
    void logAnswer(const char* description) const;

    const HttpProxySettings& proxy() const { return m_proxy; }
    const Endpoints& targets() const { return m_targets; }
    /// The port of the URL, read from the stream's service without a lookup: a proxy that is told the host by name
    /// may be the only one that can resolve it. Nothing for a service that is no port number.
    std::optional<std::uint16_t> targetPort() const;
    tcp::ByteView answer() const { return m_answer; }

private:
    HttpProxySettings m_proxy;
    Endpoints m_targets;
    tcp::Bytes m_message;
    tcp::Bytes m_answer;
};

} // namespace corvane::http::detail::connect
