#pragma once

#include <corvane/tcp/connection.h>

namespace corvane::tcp {

/// The transport that connects straight to the target over TCP.
class direct final : public connection
{
public:
    /// The socket stays closed until the first connect.
    explicit direct(const boost::asio::any_io_executor& executor);

    const std::shared_ptr<impl>& get_impl() const override { return m_impl; }

protected:
    void do_connect(lock_type& lock, connect_job_ptr job) override;

private:
    const std::shared_ptr<impl> m_impl;
};

} // namespace corvane::tcp
