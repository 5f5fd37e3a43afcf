#pragma once

#include <corvane/tcp/TcpLogger.h>
#include <corvane/tcp/connection.h>

namespace corvane::tcp {

/// Secures the transport under it with TLS: TLS 1.3, and once more with TLS 1.2 when the server refuses 1.3 with a
/// protocol version or handshake failure alert. The peer's chain must lead to a trusted root and its certificate be
/// for the host that the connect job names; otherwise the connect fails. Shares the state and the lock of the
/// transport under it.
class ssl final : public connection
{
public:
    /// `alpn` is the set of application protocols to offer, as `AlpnProtocol` bits; 0 offers none.
    ssl(std::unique_ptr<connection> inner, int alpn = 0);
    ~ssl() override;

    const std::shared_ptr<impl>& get_impl() const override { return m_inner->get_impl(); }

protected:
    void do_connect(lock_type& lock, connect_job_ptr job) override;
    void do_read(lock_type& lock, read_job_ptr job) override;
    void do_write(lock_type& lock, write_job_ptr job) override;
    void do_shutdown(lock_type& lock, shutdown_job_ptr job) override;

private:
    struct tls_state;
    struct connect_op;
    struct inner_connect;
    struct shutdown_op;

    const std::unique_ptr<connection> m_inner;
    const int m_alpn;
    /// Made for each handshake, since it has to know the host.
    std::unique_ptr<tls_state> m_tls;
    const TcpLogger m_log;
};

} // namespace corvane::tcp
