#pragma once

#include <corvane/tcp/ProxyCredentials.h>
#include <corvane/tcp/connection.h>

namespace corvane::tcp {

/// A transport that reaches its target through a proxy. Set the proxy before the first connect.
class proxy_connection : public connection
{
public:
    const std::shared_ptr<impl>& get_impl() const final { return m_impl; }

    void set_proxy_endpoint(const boost::asio::ip::tcp::endpoint& endpoint) { m_proxyEndpoint = endpoint; }
    const boost::asio::ip::tcp::endpoint& proxy_endpoint() const { return m_proxyEndpoint; }
    void set_credentials(http::ProxyCredentials credentials) { m_credentials = std::move(credentials); }
    const http::ProxyCredentials& credentials() const { return m_credentials; }

protected:
    /// `name` names the transport in the log.
    proxy_connection(const char* name, const boost::asio::any_io_executor& executor);

private:
    const std::shared_ptr<impl> m_impl;
    boost::asio::ip::tcp::endpoint m_proxyEndpoint{boost::asio::ip::address_v4(), 0};
    http::ProxyCredentials m_credentials;
};

} // namespace corvane::tcp
