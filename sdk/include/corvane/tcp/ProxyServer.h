#pragma once

#include <corvane/tcp/ProxyCredentials.h>
#include <corvane/tcp/ProxyType.h>

#include <boost/asio/ip/tcp.hpp>

#include <cstdint>
#include <optional>

namespace corvane::http {

/// The proxy of the connection pool: an endpoint, or a name and a port still to be resolved.
class ProxyServer
{
public:
    using Endpoint = boost::asio::ip::tcp::endpoint;

    /// No proxy.
    ProxyServer() = default;
    /// An address literal in `host` becomes the endpoint; anything else is kept as a name to resolve.
    ProxyServer(ProxyType type, const std::string& host, std::uint16_t port, ProxyCredentials credentials = {});
    ProxyServer(ProxyType type, const boost::asio::ip::address& address, std::uint16_t port,
                ProxyCredentials credentials = {});
    ProxyServer(ProxyType type, const Endpoint& endpoint, ProxyCredentials credentials = {});

    /// Nothing for no proxy.
    std::optional<ProxyType> type() const { return m_type; }
    const Endpoint& address() const { return m_address; }
    /// Set once the name has been resolved.
    void address(const Endpoint& endpoint) { m_address = endpoint; }
    const std::string& domain() const { return m_domain; }
    std::uint16_t port() const { return m_port; }
    const ProxyCredentials& credentials() const { return m_credentials; }
    bool hasDomain() const { return !m_domain.empty(); }

    /// Writes `endpoint` and returns true when `host` is an address literal.
    static bool tryParseAddress(const std::string& host, std::uint16_t port, Endpoint& endpoint);

    /// Proxies given by name are equal by name and port, those given by address by their endpoint; one of each never.
    bool operator==(const ProxyServer& other) const;

private:
    std::optional<ProxyType> m_type;
    Endpoint m_address{boost::asio::ip::address_v4(), 0};
    std::string m_domain;
    std::uint16_t m_port = 0;
    ProxyCredentials m_credentials;
};

} // namespace corvane::http
