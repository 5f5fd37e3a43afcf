#include <corvane/tcp/direct.h>

#include "ConnectionImpl.h"

#include <boost/asio/post.hpp>

namespace corvane::tcp {

using boost::system::error_code;

direct::direct(const boost::asio::any_io_executor& executor) : m_impl(std::make_shared<impl>("direct", executor)) {}

void direct::do_connect(lock_type&, connect_job_ptr job)
{
    const auto onConnect = [](connect_job_ptr job, const error_code& ec) {
        const auto owner = job->owner;
        lock_type lock(owner->mutex);
        if (ec) {
            owner->logger.info("can't establish connection: host = %1%, ec = %2%, %3%", job->endpoint, ec,
                               ec.message());
        }
        connect_job_base::finish(std::move(job), lock, ec, 0);
    };

    auto& socket = m_impl->socket;
    error_code ec;
    if (!socket.is_open())
        socket.open(job->endpoint.protocol(), ec);
    if (ec) {
        return boost::asio::post(socket.get_executor(),
                                 [job = std::move(job), ec, onConnect]() mutable { onConnect(std::move(job), ec); });
    }
    const auto endpoint = job->endpoint;
    socket.async_connect(
        endpoint, [job = std::move(job), onConnect](const error_code& ec) mutable { onConnect(std::move(job), ec); });
}

} // namespace corvane::tcp
