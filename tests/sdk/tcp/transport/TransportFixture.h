#pragma once

#include <corvane/tcp/TcpErrors.h>
#include <corvane/tcp/connection.h>

#include <support/Inbox.h>
#include <support/ScriptedPeer.h>

#include <boost/asio/thread_pool.hpp>

using Outcome = std::pair<boost::system::error_code, std::size_t>;
using Outcomes = support::Inbox<Outcome>;

namespace asio = boost::asio;
using boost::system::error_code;
using namespace corvane::tcp;

/// Every kind of job, each answering into the same inbox.
template <class Base>
struct Job : Base
{
    template <class... Args>
    explicit Job(Outcomes outcomes, Args&&... args) : Base(std::forward<Args>(args)...), outcomes(std::move(outcomes))
    {}

    void complete(const error_code& ec, int protocol) { outcomes({ec, protocol}); }
    void complete(const error_code& ec, std::size_t bytes) { outcomes({ec, bytes}); }
    void complete(const error_code& ec) { outcomes({ec, 0}); }

    Outcomes outcomes;
};

struct ConnectJob final : Job<connection::connect_job_base>
{
    using Job::Job;
    void complete(const error_code& ec, int protocol) override { Job::complete(ec, protocol); }
};

struct ReadJob final : Job<connection::read_job_base>
{
    using Job::Job;
    void complete(const error_code& ec, std::size_t bytes) override { Job::complete(ec, bytes); }
};

struct WriteJob final : Job<connection::write_job_base>
{
    using Job::Job;
    void complete(const error_code& ec, std::size_t bytes) override { Job::complete(ec, bytes); }
};

struct ShutdownJob final : Job<connection::shutdown_job_base>
{
    using Job::Job;
    void complete(const error_code& ec) override { Job::complete(ec); }
};

/// Drives one transport on an executor of its own; every call waits for the job's answer.
template <class Transport>
class TransportFixture : public testing::Test
{
protected:
    /// `address` and `port` are where the target is; `name` is what it was asked for.
    Outcome connect(std::uint16_t port, const std::string& address = "127.0.0.1", const std::string& name = "one.test")
    {
        connection::lock_type lock(transport.get_mutex());
        const asio::ip::tcp::endpoint endpoint(asio::ip::make_address(address), port);
        transport.async_connect(lock,
                                std::make_unique<ConnectJob>(outcomes, transport.get_impl(), endpoint, name, false));
        lock.unlock();
        return outcomes.next();
    }

    void startRead(Outcomes into, bool locked = true)
    {
        connection::lock_type lock(transport.get_mutex(), std::defer_lock);
        if (locked)
            lock.lock();
        transport.async_read_some(lock,
                                  std::make_unique<ReadJob>(into, transport.get_impl(),
                                                            std::vector<asio::mutable_buffer>{asio::buffer(received)}));
    }

    Outcome read()
    {
        startRead(outcomes);
        return outcomes.next();
    }

    Outcome write(const std::string& bytes)
    {
        connection::lock_type lock(transport.get_mutex());
        transport.async_write_some(lock,
                                   std::make_unique<WriteJob>(outcomes, transport.get_impl(),
                                                              std::vector<asio::const_buffer>{asio::buffer(bytes)}));
        lock.unlock();
        return outcomes.next();
    }

    void startShutdown(Outcomes into, bool cancelPending)
    {
        connection::lock_type lock(transport.get_mutex());
        transport.async_shutdown(lock, std::make_unique<ShutdownJob>(into, transport.get_impl(), cancelPending));
    }

    asio::thread_pool executor{1};
    Transport transport{executor.get_executor()};
    const Outcomes outcomes;
    std::array<char, 64> received{};
};
