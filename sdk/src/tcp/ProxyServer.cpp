#include <corvane/tcp/ProxyServer.h>

namespace corvane::http {

ProxyServer::ProxyServer(ProxyType type, const std::string& host, std::uint16_t port, ProxyCredentials credentials)
    : m_type(type), m_domain(host), m_port(port), m_credentials(std::move(credentials))
{
    if (tryParseAddress(m_domain, m_port, m_address))
        m_domain.clear();
}

ProxyServer::ProxyServer(ProxyType type, const boost::asio::ip::address& address, std::uint16_t port,
                         ProxyCredentials credentials)
    : ProxyServer(type, Endpoint(address, port), std::move(credentials))
{}

ProxyServer::ProxyServer(ProxyType type, const Endpoint& endpoint, ProxyCredentials credentials)
    : m_type(type), m_address(endpoint), m_credentials(std::move(credentials))
{}

bool ProxyServer::tryParseAddress(const std::string& host, std::uint16_t port, Endpoint& endpoint)
{
    boost::system::error_code notAnAddress;
    const auto address = boost::asio::ip::make_address(host, notAnAddress);
    if (notAnAddress)
        return false;
    endpoint = Endpoint(address, port);
    return true;
}

bool ProxyServer::operator==(const ProxyServer& other) const
{
    if (m_type != other.m_type || m_credentials != other.m_credentials || hasDomain() != other.hasDomain())
        return false;
    return hasDomain() ? m_domain == other.m_domain && m_port == other.m_port : m_address == other.m_address;
}

} // namespace corvane::http
