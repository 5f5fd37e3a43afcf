#pragma once

#include <boost/asio/any_io_executor.hpp>
#include <boost/asio/async_result.hpp>
#include <boost/asio/buffer.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/system/error_code.hpp>

#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace corvane::tcp {

/// An asynchronous byte stream to one peer: connected, then read, written and shut down, each direction under a
/// deadline of its own. The transports (direct, through a proxy, inside TLS) derive from it and share one `impl` per
/// stream, whose mutex serialises everything.
///
/// Work is handed over as a job, which the transport owns from then on and answers exactly once, on the executor and
/// never inside the call that started it, with the mutex released. The asynchronous calls take the caller's lock on
/// `get_mutex()`, and refuse with `lock_required` without it. Any thread may call.
class connection
{
public:
    struct impl;
    using lock_type = std::unique_lock<std::mutex>;
    using clock = std::chrono::steady_clock;

    struct job_base
    {
        explicit job_base(std::shared_ptr<connection::impl> owner);
        virtual ~job_base();

        /// Keeps the stream's state alive until the job has been answered.
        std::shared_ptr<connection::impl> owner;
    };

    struct connect_job_base : job_base
    {
        connect_job_base(std::shared_ptr<connection::impl> owner, boost::asio::ip::tcp::endpoint endpoint,
                         std::string host, bool nested);

        /// `protocol` is the application protocol that TLS agreed on, or 0.
        virtual void complete(const boost::system::error_code& ec, int protocol) = 0;
        /// Settles the bookkeeping, closes the stream after a failure, unlocks and answers.
        static void finish(std::unique_ptr<connect_job_base> job, lock_type& lock, boost::system::error_code ec,
                           int protocol);

        /// The target's address and port. A proxy that is told the target's name reads only the port, so that the
        /// name need not be looked up here; the address may then be left unspecified.
        boost::asio::ip::tcp::endpoint endpoint;
        /// The name that the target was asked for, which TLS checks the certificate against and a proxy is told.
        std::string host;
        /// One step of a larger connect, which settles the bookkeeping itself.
        bool nested;
    };

    struct read_job_base : job_base
    {
        read_job_base(std::shared_ptr<connection::impl> owner, std::vector<boost::asio::mutable_buffer> buffers);

        virtual void complete(const boost::system::error_code& ec, std::size_t bytes) = 0;
        static void finish(std::unique_ptr<read_job_base> job, lock_type& lock, boost::system::error_code ec,
                           std::size_t bytes);

        std::vector<boost::asio::mutable_buffer> buffers;
    };

    struct write_job_base : job_base
    {
        write_job_base(std::shared_ptr<connection::impl> owner, std::vector<boost::asio::const_buffer> buffers);

        virtual void complete(const boost::system::error_code& ec, std::size_t bytes) = 0;
        static void finish(std::unique_ptr<write_job_base> job, lock_type& lock, boost::system::error_code ec,
                           std::size_t bytes);

        std::vector<boost::asio::const_buffer> buffers;
    };

    struct shutdown_job_base : job_base
    {
        /// With `cancel_pending`, transfers in flight are cancelled and waited for; without it, they refuse the
        /// shutdown with `operation_pending`. Waiting blocks, so never from the executor's own thread.
        shutdown_job_base(std::shared_ptr<connection::impl> owner, bool cancel_pending);

        virtual void complete(const boost::system::error_code& ec) = 0;
        static void finish(std::unique_ptr<shutdown_job_base> job, lock_type& lock, boost::system::error_code ec);

        bool cancel_pending;
    };

    using connect_job_ptr = std::unique_ptr<connect_job_base>;
    using read_job_ptr = std::unique_ptr<read_job_base>;
    using write_job_ptr = std::unique_ptr<write_job_base>;
    using shutdown_job_ptr = std::unique_ptr<shutdown_job_base>;

    virtual ~connection();

    virtual const std::shared_ptr<impl>& get_impl() const = 0;

    void async_connect(lock_type& lock, connect_job_ptr job);
    /// A read may run beside a write, but not beside another read.
    void async_read_some(lock_type& lock, read_job_ptr job);
    void async_write_some(lock_type& lock, write_job_ptr job);
    /// Shutting down a closed stream succeeds.
    void async_shutdown(lock_type& lock, shutdown_job_ptr job);

    // A deadline is a point in time. It applies to every later operation of an idle direction until it is set again;
    // a direction with an operation in flight keeps the one it has.
    void expires_after(clock::duration duration);
    void expires_after(lock_type& lock, clock::duration duration);
    void expires_at(clock::time_point time);
    void expires_at(lock_type& lock, clock::time_point time);
    void expires_never();

    /// Ends every operation in flight with `operation_aborted`, or with `timeout` where a deadline has passed.
    void cancel();
    void cancel(lock_type& lock);
    /// A closed stream may be connected again.
    void close();
    void close(lock_type& lock);
    bool is_open();
    bool is_open(lock_type& lock);

    boost::asio::any_io_executor get_executor() const;
    std::mutex& get_mutex() const;

    // The stream that Beast's algorithms write to: each call is one write job under the stream's lock.
    template <class ConstBuffers, class Token>
    requires boost::asio::is_const_buffer_sequence<ConstBuffers>::value auto
    async_write_some(const ConstBuffers& buffers, Token&& token)
    {
        return boost::asio::async_initiate<Token, void(boost::system::error_code, std::size_t)>(
            [this](auto handler, const ConstBuffers& buffers) {
                std::vector<boost::asio::const_buffer> copied(boost::asio::buffer_sequence_begin(buffers),
                                                              boost::asio::buffer_sequence_end(buffers));
                lock_type lock(get_mutex());
                write_job_ptr job =
                    std::make_unique<write_job<decltype(handler)>>(get_impl(), std::move(copied), std::move(handler));
                async_write_some(lock, std::move(job));
            },
            token, buffers);
    }

    /// A write job that calls a handler, on the stream's executor.
    template <class Handler>
    struct write_job final : write_job_base
    {
        write_job(std::shared_ptr<connection::impl> owner, std::vector<boost::asio::const_buffer> buffers,
                  Handler handler)
            : write_job_base(std::move(owner), std::move(buffers)), handler(std::move(handler))
        {}

        void complete(const boost::system::error_code& ec, std::size_t bytes) override
        {
            std::move(handler)(ec, bytes);
        }

        Handler handler;
    };

protected:
    // The TLS layer drives the transport under it through these steps.
    friend class ssl;

    /// The transport's own steps, called with the lock held once the core has accepted the operation.
    virtual void do_connect(lock_type& lock, connect_job_ptr job) = 0;
    virtual void do_read(lock_type& lock, read_job_ptr job);
    virtual void do_write(lock_type& lock, write_job_ptr job);
    virtual void do_shutdown(lock_type& lock, shutdown_job_ptr job);
};

} // namespace corvane::tcp
