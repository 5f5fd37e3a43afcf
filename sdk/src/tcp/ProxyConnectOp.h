#pragma once

#include "ConnectionImpl.h"

#include <corvane/tcp/ProxyCredentials.h>
#include <corvane/tcp/ProxyMessages.h>

#include <boost/asio/coroutine.hpp>
#include <boost/asio/write.hpp>

namespace corvane::tcp {

/// What the connect of a proxy transport keeps between its waits. Derived exchanges add their messages.
struct ProxyExchange
{
    std::shared_ptr<connection::impl> core;
    boost::asio::ip::tcp::endpoint proxy;
    http::ProxyCredentials credentials;
};

/// The steps of a proxy transport's connect, moved from one wait to the next. `Op` resumes in its call operator with
/// the stream's lock held, and ends through `finish` or `fail` exactly once.
template <class Op, class Exchange>
struct ProxyConnectOp : boost::asio::coroutine
{
    connection::connect_job_ptr job;
    std::unique_ptr<Exchange> state;

    connection::impl& core() const { return *state->core; }
    boost::asio::ip::tcp::socket& socket() const { return state->core->socket; }

    /// The name that the proxy is told, which it looks up itself; a job without one is named by its address.
    std::string targetHost() const { return job->host.empty() ? job->endpoint.address().to_string() : job->host; }
    std::uint16_t targetPort() const { return job->endpoint.port(); }

    /// The completion of a wait: locks the stream and resumes.
    auto resume()
    {
        return [op = std::move(static_cast<Op&>(*this))](boost::system::error_code ec, std::size_t = 0) mutable {
            const auto core = op.state->core;
            connection::lock_type lock(core->mutex);
            op(lock, ec);
        };
    }

    /// True, and the job answered, when the step has to end here: its wait failed, or the stream was cancelled or
    /// ran past its deadline while nothing was in flight.
    bool failed(connection::lock_type& lock, boost::system::error_code ec)
    {
        if (!ec)
            ec = core().interruption();
        if (!ec)
            return false;
        core().logger.info("can't establish connection: host = %1%:%2%, proxy = %3%, ec = %4%, %5%",
                           bracketHost(targetHost()), targetPort(), state->proxy, ec, ec.message());
        finish(lock, ec);
        return true;
    }

    void finish(connection::lock_type& lock, boost::system::error_code ec)
    {
        connection::connect_job_base::finish(std::move(job), lock, ec, 0);
    }

    /// Opens the socket for the proxy's address family, unless it is open, and connects it.
    void connectProxy()
    {
        core().logger.trace("connection to proxy server: %1%", state->proxy);
        boost::system::error_code ec;
        if (!socket().is_open())
            socket().open(state->proxy.protocol(), ec);
        auto& stream = socket();
        const auto proxy = state->proxy;
        if (ec)
            return boost::asio::post(stream.get_executor(), [resumed = resume(), ec]() mutable { resumed(ec); });
        stream.async_connect(proxy, resume());
    }

    /// Writes the message of the handshake's current step whole; `Exchange` holds that step as `step`.
    void send()
    {
        // Taken before `resume` moves the state away.
        auto& stream = socket();
        const auto bytes = boost::asio::buffer(state->step.message);
        boost::asio::async_write(stream, bytes, resume());
    }
};

} // namespace corvane::tcp
