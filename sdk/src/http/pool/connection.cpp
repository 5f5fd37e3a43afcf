#include <corvane/http/pool/connection.h>

#include "pool/dispatcher.h"

#include <corvane/http/HttpLogger.h>
#include <corvane/http/text/HttpError.h>
#include <corvane/runtime/stop/StopCallback.h>
#include <corvane/tcp/TcpErrors.h>

#include <boost/asio/coroutine.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/ssl/error.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/http/error.hpp>

#include <list>

#include <boost/asio/yield.hpp>

namespace corvane::http {

namespace asio = boost::asio;
namespace beast = boost::beast;
using boost::system::error_code;

namespace {

// The read buffer grows from the first size up to the last, as long as the parser asks for more.
constexpr std::size_t firstBufferSize = 16384;
constexpr std::size_t largestBufferSize = 131072;
constexpr std::uint64_t headerLimit = 32768;

constexpr int shutdownAttempts = 10;
constexpr auto shutdownPause = std::chrono::milliseconds(200);

/// Failures that mean that the server has gone, which no later transaction on this connection can survive.
error_code mapFailure(error_code ec, std::uint64_t written)
{
    if (ec == asio::ssl::error::stream_truncated || ec == asio::error::connection_aborted ||
        ec == asio::error::connection_reset || ec == asio::error::broken_pipe ||
        (ec == beast::http::error::end_of_stream && written > 0))
        return error::connection_closed_by_server;
    return ec;
}

} // namespace

struct connection::state
{
    std::list<std::shared_ptr<transact_job>> jobs;
    beast::flat_buffer readBuffer{firstBufferSize};
    std::uint64_t bytesRead = 0;
    std::uint64_t bytesWritten = 0;
    std::uint64_t transactions = 0;
    std::uint64_t successfulTransactions = 0;
    std::uint64_t maxPayload = 0;
};

struct connection::transact_job
{
    std::shared_ptr<connection> owner;
    exchange messages;
    Handler handler;
    stop_callback onStop;
};

/// One transaction: the request written, then the response read and parsed until it is whole.
struct connection::transact_op : asio::coroutine
{
    std::shared_ptr<transact_job> job;
    const detail::dispatcher* requestDispatcher = nullptr;
    const detail::dispatcher* responseDispatcher = nullptr;
    std::unique_ptr<detail::response_parser> parser;
    std::uint64_t written = 0;
    std::uint64_t read = 0;

    connection& owner() const { return *job->owner; }

    void operator()(error_code ec = {}, std::size_t bytes = 0)
    {
        std::unique_lock lock(owner().m_mutex);
        reenter(this)
        {
            if (ec)
                return finish(lock, ec);
            owner().m_transport->expires_after(owner().m_timeout);
            yield writeRequest(); // the whole request
            if (ec)
                return finish(lock, ec);
            written += bytes;
            if (!(parser = newParser()))
                return finish(lock, make_error_code(boost::system::errc::not_enough_memory));

            for (;;) {
                // Bytes left over from an earlier read come first.
                if ((ec = parseBuffered()) || parser->base().is_done())
                    return finish(lock, ec);
                yield readSome(); // more of the response
                if (ec == asio::error::eof && parser->base().got_some()) {
                    // The end of a body that runs to the end of the connection.
                    parser->base().put_eof(ec);
                    return finish(lock, ec);
                }
                if (ec)
                    return finish(lock, ec);
                read += bytes;
                owner().m_state->readBuffer.commit(bytes);
            }
        }
    }

    void writeRequest()
    {
        tcp::connection& transport = *owner().m_transport;
        void* request = job->messages.request;
        requestDispatcher->asyncWrite(transport, request, std::move(*this));
    }

    std::unique_ptr<detail::response_parser> newParser() const
    {
        auto made = responseDispatcher->makeParser(job->messages.response);
        if (!made)
            return nullptr;
        auto& settings = made->base();
        settings.header_limit(headerLimit);
        settings.body_limit(std::numeric_limits<std::uint64_t>::max());
        settings.eager(true);
        settings.skip(requestDispatcher->isHeadRequest(job->messages.request));
        return made;
    }

    /// Parses what the buffer holds, growing it while the parser asks for more than fits.
    error_code parseBuffered()
    {
        beast::flat_buffer& buffer = owner().m_state->readBuffer;
        while (buffer.size() > 0 && !parser->base().is_done()) {
            error_code ec;
            std::size_t used = 0;
            try {
                used = parser->base().put(buffer.data(), ec);
            } catch (const std::bad_alloc&) {
                return make_error_code(boost::system::errc::not_enough_memory);
            } catch (const std::length_error&) {
                return make_error_code(boost::system::errc::not_enough_memory);
            }
            if (ec && ec != beast::http::error::need_more)
                return ec;
            buffer.consume(used);
            if (isInterim() && !(parser = newParser()))
                return make_error_code(boost::system::errc::not_enough_memory);
            if (used > 0)
                continue;
            if (buffer.max_size() >= largestBufferSize)
                return beast::http::error::need_buffer;
            if (buffer.size() == buffer.max_size())
                buffer.max_size(std::min(buffer.max_size() * 2, largestBufferSize));
            break;
        }
        return {};
    }

    /// A whole informational answer, which the final one follows, unless it switches protocols.
    bool isInterim() const
    {
        const unsigned status = parser->base().is_done() ? parser->status() : 0;
        return status / 100 == 1 && status != 101;
    }

    void readSome();

    void finish(std::unique_lock<std::mutex>& lock, error_code ec)
    {
        ec = mapFailure(ec, written);
        if (parser && parser->base().got_some())
            parser->moveMessage(job->messages.response);
        parser.reset();
        const auto finished = std::move(job);
        finished->owner->runNextTransaction(lock, finished, ec, written, read);
    }
};

/// Shuts the transport down once it is idle: a busy transport refuses, and is asked again after a pause.
struct connection::shutdown_op : asio::coroutine
{
    std::shared_ptr<connection> owner;
    Handler handler;
    std::shared_ptr<asio::steady_timer> timer;
    int attempts = 0;
    error_code lastRefusal;

    void operator()(std::unique_lock<std::mutex>& lock, error_code ec = {})
    {
        reenter(this)
        {
            for (; attempts < shutdownAttempts; ++attempts) {
                if (owner->m_state->jobs.empty()) {
                    yield askTransport(lock); // the transport's shutdown, or its refusal
                    if (!ec)
                        break;
                    lastRefusal = ec;
                } else {
                    // Between its write and its read, a transaction leaves the transport idle for a moment.
                    lastRefusal = tcp::error::operation_pending;
                }
                yield pause(lock); // a while, for the running transaction to end
                if (ec == asio::error::operation_aborted)
                    break;
            }
            // After the last refusal, its reason.
            if (attempts == shutdownAttempts)
                ec = lastRefusal;
            lock.unlock();
            handler(ec);
        }
    }

    void askTransport(std::unique_lock<std::mutex>& lock);

    void pause(std::unique_lock<std::mutex>& lock)
    {
        if (!timer)
            timer = std::make_shared<asio::steady_timer>(owner->get_executor());
        timer->expires_after(shutdownPause);
        auto& waiting = *timer;
        waiting.async_wait([op = std::move(*this)](const error_code& ec) mutable {
            std::unique_lock lock(op.owner->m_mutex);
            op(lock, ec);
        });
        lock.unlock();
    }
};

/// Brings the bytes of one read.
struct connection::transact_read_job final : tcp::connection::read_job_base
{
    transact_read_job(transact_op op, tcp::connection& transport, asio::mutable_buffer buffer)
        : read_job_base(transport.get_impl(), {buffer}), op(std::move(op))
    {}

    void complete(const error_code& ec, std::size_t bytes) override { op(ec, bytes); }

    transact_op op;
};

void connection::transact_op::readSome()
{
    connection& target = owner();
    target.m_transport->expires_after(target.m_timeout);
    beast::flat_buffer& buffer = target.m_state->readBuffer;
    const auto room = buffer.prepare(buffer.max_size() - buffer.size());
    tcp::connection& transport = *target.m_transport;
    tcp::connection::lock_type transportLock(transport.get_mutex());
    transport.async_read_some(transportLock, std::make_unique<transact_read_job>(std::move(*this), transport, room));
}

/// Brings the transport's answer.
struct connection::transport_shutdown_job final : tcp::connection::shutdown_job_base
{
    transport_shutdown_job(shutdown_op op, tcp::connection& transport)
        : shutdown_job_base(transport.get_impl(), false), op(std::move(op))
    {}

    void complete(const error_code& ec) override
    {
        std::unique_lock lock(op.owner->m_mutex);
        op(lock, ec);
    }

    shutdown_op op;
};

void connection::shutdown_op::askTransport(std::unique_lock<std::mutex>& lock)
{
    tcp::connection& transport = *owner->m_transport;
    transport.expires_after(owner->m_timeout);
    tcp::connection::lock_type transportLock(transport.get_mutex());
    transport.async_shutdown(transportLock, std::make_unique<transport_shutdown_job>(std::move(*this), transport));
    transportLock.unlock();
    lock.unlock();
}

connection::connection(std::string host, std::string service, bool secure, std::unique_ptr<tcp::connection> transport,
                       std::chrono::nanoseconds timeout)
    : m_host(std::move(host)),
      m_service(std::move(service)),
      m_secure(secure),
      m_transport(std::move(transport)),
      m_timeout(timeout),
      m_state(std::make_unique<state>())
{}

connection::~connection()
{
    try {
        const HttpLogger log("connection", this);
        log.trace("bytes (r/w) = %1%/%2%, transactions = %3%/%4%, max_payload = %5%", m_state->bytesRead,
                  m_state->bytesWritten, m_state->successfulTransactions, m_state->transactions, m_state->maxPayload);
    } catch (...) {
        // The statistics are not worth a failed destruction.
    }
}

std::size_t connection::pending() const
{
    return m_state->jobs.size();
}

void connection::enqueue(exchange messages, stop_token stop, Handler handler)
{
    std::unique_lock lock(m_mutex);
    auto job = std::make_shared<transact_job>(transact_job{shared_from_this(), messages, std::move(handler), {}});
    // Whatever the last transaction left in the stream would be read as this one's answer.
    if (m_mustClose) {
        lock.unlock();
        return asio::post(get_executor(), [job] { job->handler(error::connection_closed_by_server); });
    }
    ++m_state->transactions;
    m_state->jobs.push_back(job);
    if (m_state->jobs.size() == 1)
        startTransaction(job);
    lock.unlock();
    // Registered unlocked, since a stop that has come already calls back at once.
    job->onStop = stop_callback(stop.register_callback([weak = std::weak_ptr(job)] {
        if (const auto job = weak.lock())
            job->owner->cancel(job);
    }));
}

void connection::startTransaction(const std::shared_ptr<transact_job>& job)
{
    transact_op op;
    op.job = job;
    op.requestDispatcher = detail::findDispatcher(job->messages.requestBody);
    op.responseDispatcher = detail::findDispatcher(job->messages.responseBody);
    const error_code startError =
        op.requestDispatcher && op.responseDispatcher ? error_code() : error::feature_not_implemented;
    asio::post(get_executor(), [op = std::move(op), startError]() mutable { op(startError); });
}

void connection::runNextTransaction(std::unique_lock<std::mutex>& lock, const std::shared_ptr<transact_job>& job,
                                    error_code ec, std::uint64_t written, std::uint64_t read)
{
    state& counts = *m_state;
    counts.bytesRead += read;
    counts.bytesWritten += written;
    counts.maxPayload = std::max(counts.maxPayload, read);
    if (!ec)
        ++counts.successfulTransactions;

    const detail::dispatcher* responseDispatcher = detail::findDispatcher(job->messages.responseBody);
    // After any failure the stream may still hold part of this answer.
    m_mustClose = (ec && ec != error::feature_not_implemented) || !responseDispatcher ||
                  !responseDispatcher->keepAlive(job->messages.response);

    counts.jobs.remove(job);
    std::list<std::shared_ptr<transact_job>> closed;
    if (m_mustClose)
        closed.swap(counts.jobs);
    else if (!counts.jobs.empty())
        startTransaction(counts.jobs.front());
    lock.unlock();

    job->handler(ec);
    for (const auto& waiting : closed)
        waiting->handler(error::connection_closed_by_server);
}

void connection::cancel(const std::shared_ptr<transact_job>& job)
{
    std::unique_lock lock(m_mutex);
    auto& jobs = m_state->jobs;
    if (!jobs.empty() && jobs.front() == job)
        return m_transport->close();
    if (std::erase(jobs, job) == 0)
        return;
    lock.unlock();
    abortLater(job);
}

void connection::abortLater(std::shared_ptr<transact_job> job)
{
    asio::post(get_executor(), [job = std::move(job)] { job->handler(asio::error::operation_aborted); });
}

void connection::async_shutdown(Handler handler)
{
    std::unique_lock lock(m_mutex);
    async_shutdown(lock, std::move(handler));
}

void connection::async_shutdown(std::unique_lock<std::mutex>& lock, Handler handler)
{
    auto& jobs = m_state->jobs;
    if (jobs.size() > 1) {
        for (auto waiting = std::next(jobs.begin()); waiting != jobs.end(); waiting = jobs.erase(waiting))
            abortLater(*waiting);
    }
    shutdown_op op;
    op.owner = shared_from_this();
    op.handler = std::move(handler);
    op(lock);
}

} // namespace corvane::http

#include <boost/asio/unyield.hpp>
