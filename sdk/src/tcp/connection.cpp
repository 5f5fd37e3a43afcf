#include <corvane/tcp/connection.h>

#include "ConnectionImpl.h"

#include <corvane/tcp/TcpErrors.h>

#include <boost/asio/post.hpp>

namespace corvane::tcp {

namespace asio = boost::asio;
using boost::system::error_code;

namespace {

/// Answers a job on the executor, as every job is answered, with the stream's mutex held for its bookkeeping.
template <class Job, class Answer>
void answerLater(std::unique_ptr<Job> job, Answer answer)
{
    const auto executor = job->owner->get_executor();
    asio::post(executor, [job = std::move(job), answer = std::move(answer)]() mutable {
        const auto owner = job->owner;
        connection::lock_type lock(owner->mutex);
        answer(std::move(job), lock);
    });
}

} // namespace

connection::job_base::job_base(std::shared_ptr<connection::impl> owner) : owner(std::move(owner)) {}

connection::job_base::~job_base() = default;

connection::connect_job_base::connect_job_base(std::shared_ptr<connection::impl> owner,
                                               asio::ip::tcp::endpoint endpoint, std::string host, bool nested)
    : job_base(std::move(owner)), endpoint(std::move(endpoint)), host(std::move(host)), nested(nested)
{}

void connection::connect_job_base::finish(std::unique_ptr<connect_job_base> job, lock_type& lock, error_code ec,
                                          int protocol)
{
    if (!job->nested)
        job->owner->after_connect_completed(lock, ec);
    if (ec && ec != error::operation_pending)
        job->owner->clean_close();
    if (lock.owns_lock())
        lock.unlock();
    job->complete(ec, protocol);
}

connection::read_job_base::read_job_base(std::shared_ptr<connection::impl> owner,
                                         std::vector<asio::mutable_buffer> buffers)
    : job_base(std::move(owner)), buffers(std::move(buffers))
{}

void connection::read_job_base::finish(std::unique_ptr<read_job_base> job, lock_type& lock, error_code ec,
                                       std::size_t bytes)
{
    job->owner->after_transfer_completed(lock, ec, job->owner->read_state);
    if (lock.owns_lock())
        lock.unlock();
    job->complete(ec, bytes);
}

connection::write_job_base::write_job_base(std::shared_ptr<connection::impl> owner,
                                           std::vector<asio::const_buffer> buffers)
    : job_base(std::move(owner)), buffers(std::move(buffers))
{}

void connection::write_job_base::finish(std::unique_ptr<write_job_base> job, lock_type& lock, error_code ec,
                                        std::size_t bytes)
{
    job->owner->after_transfer_completed(lock, ec, job->owner->write_state);
    if (lock.owns_lock())
        lock.unlock();
    job->complete(ec, bytes);
}

connection::shutdown_job_base::shutdown_job_base(std::shared_ptr<connection::impl> owner, bool cancel_pending)
    : job_base(std::move(owner)), cancel_pending(cancel_pending)
{}

void connection::shutdown_job_base::finish(std::unique_ptr<shutdown_job_base> job, lock_type& lock, error_code ec)
{
    job->owner->after_shutdown_completed(lock, ec);
    if (lock.owns_lock())
        lock.unlock();
    job->complete(ec);
}

connection::~connection() = default;

void connection::async_connect(lock_type& lock, connect_job_ptr job)
{
    error_code ec;
    get_impl()->before_connect_initiated(lock, ec);
    if (!ec)
        return do_connect(lock, std::move(job));
    // A refusal touches no bookkeeping: what is busy belongs to another operation.
    answerLater(std::move(job), [ec](connect_job_ptr job, lock_type& lock) {
        if (ec != error::operation_pending)
            job->owner->clean_close();
        lock.unlock();
        job->complete(ec, 0);
    });
}

void connection::async_read_some(lock_type& lock, read_job_ptr job)
{
    error_code ec;
    get_impl()->before_transfer_initiated(lock, ec, get_impl()->read_state);
    if (!ec)
        return do_read(lock, std::move(job));
    answerLater(std::move(job), [ec](read_job_ptr job, lock_type& lock) {
        lock.unlock();
        job->complete(ec, 0);
    });
}

void connection::async_write_some(lock_type& lock, write_job_ptr job)
{
    error_code ec;
    get_impl()->before_transfer_initiated(lock, ec, get_impl()->write_state);
    if (!ec)
        return do_write(lock, std::move(job));
    answerLater(std::move(job), [ec](write_job_ptr job, lock_type& lock) {
        lock.unlock();
        job->complete(ec, 0);
    });
}

void connection::async_shutdown(lock_type& lock, shutdown_job_ptr job)
{
    error_code ec;
    get_impl()->before_shutdown_initiated(lock, ec, job->cancel_pending);
    if (!ec)
        return do_shutdown(lock, std::move(job));
    answerLater(std::move(job), [ec](shutdown_job_ptr job, lock_type& lock) {
        lock.unlock();
        job->complete(ec == error::already_closed ? error_code() : ec);
    });
}

void connection::do_read(lock_type&, read_job_ptr job)
{
    auto& buffers = job->buffers;
    get_impl()->socket.async_receive(buffers, [job = std::move(job)](const error_code& ec, std::size_t bytes) mutable {
        lock_type lock(job->owner->mutex);
        read_job_base::finish(std::move(job), lock, ec, bytes);
    });
}

void connection::do_write(lock_type&, write_job_ptr job)
{
    auto& buffers = job->buffers;
    get_impl()->socket.async_send(buffers, [job = std::move(job)](const error_code& ec, std::size_t bytes) mutable {
        lock_type lock(job->owner->mutex);
        write_job_base::finish(std::move(job), lock, ec, bytes);
    });
}

void connection::do_shutdown(lock_type&, shutdown_job_ptr job)
{
    impl& state = *get_impl();
    error_code ec = asio::error::bad_descriptor;
    if (state.socket.is_open())
        state.socket.shutdown(asio::socket_base::shutdown_both, ec);
    if (ec)
        state.logger.info("shutdown completed with ec = %1%, %2%", ec, ec.message());
    // The peer went first.
    if (ec == asio::error::not_connected)
        ec.clear();
    answerLater(std::move(job),
                [ec](shutdown_job_ptr job, lock_type& lock) { shutdown_job_base::finish(std::move(job), lock, ec); });
}

void connection::expires_after(clock::duration duration)
{
    const std::lock_guard lock(get_mutex());
    get_impl()->expires_after(duration);
}

void connection::expires_after(lock_type& lock, clock::duration duration)
{
    check_locked(lock, "expires_after", get_impl().get());
    get_impl()->expires_after(duration);
}

void connection::expires_at(clock::time_point time)
{
    const std::lock_guard lock(get_mutex());
    get_impl()->expires_at(time);
}

void connection::expires_at(lock_type& lock, clock::time_point time)
{
    check_locked(lock, "expires_at", get_impl().get());
    get_impl()->expires_at(time);
}

void connection::expires_never()
{
    const std::lock_guard lock(get_mutex());
    get_impl()->expires_never();
}

void connection::cancel()
{
    const std::lock_guard lock(get_mutex());
    get_impl()->clean_cancel();
}

void connection::cancel(lock_type& lock)
{
    check_locked(lock, "cancel", get_impl().get());
    get_impl()->clean_cancel();
}

void connection::close()
{
    const std::lock_guard lock(get_mutex());
    get_impl()->clean_close();
}

void connection::close(lock_type& lock)
{
    check_locked(lock, "close", get_impl().get());
    get_impl()->clean_close();
}

bool connection::is_open()
{
    const std::lock_guard lock(get_mutex());
    return get_impl()->socket.is_open();
}

bool connection::is_open(lock_type& lock)
{
    check_locked(lock, "is_open", get_impl().get());
    return get_impl()->socket.is_open();
}

asio::any_io_executor connection::get_executor() const
{
    return get_impl()->get_executor();
}

std::mutex& connection::get_mutex() const
{
    return get_impl()->mutex;
}

} // namespace corvane::tcp
