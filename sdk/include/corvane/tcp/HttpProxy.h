#pragma once

#include <corvane/tcp/ProxyConnection.h>

namespace corvane::tcp {

/// The transport that reaches its target through a tunnel that an HTTP proxy opens on a CONNECT request. The target
/// is named by its host name and port, and the proxy looks it up. The answers are taken as `HttpConnectHandshake` says:
/// a refusal is the proxy's status in `error::tcp_http_category()`.
class http_proxy final : public proxy_connection
{
public:
    explicit http_proxy(const boost::asio::any_io_executor& executor);

protected:
    void do_connect(lock_type& lock, connect_job_ptr job) override;

private:
    struct connect_op;
};

} // namespace corvane::tcp
