#pragma once

#include <corvane/tcp/ProxyConnection.h>

namespace corvane::tcp {

/// The transport that reaches its target through a SOCKS5 proxy, with a user name and password when the proxy asks
/// for them. The target is sent by its host name, which the proxy looks up, or as the address that the host spells.
class socks5_proxy final : public proxy_connection
{
public:
    explicit socks5_proxy(const boost::asio::any_io_executor& executor);

protected:
    void do_connect(lock_type& lock, connect_job_ptr job) override;

private:
    struct connect_op;
};

} // namespace corvane::tcp
