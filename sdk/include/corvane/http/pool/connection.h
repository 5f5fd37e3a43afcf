#pragma once

#include <corvane/runtime/stop/StopToken.h>
#include <corvane/tcp/connection.h>

#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <typeinfo>

namespace corvane::http {

/// An HTTP/1.1 connection over one connected transport: transactions run one after another, in the order queued,
/// and the connection is kept for the next one unless the last answer or a failure says otherwise.
///
/// Any thread may call it; the work and every handler run on the transport's executor, never inside the call that
/// queued them, and each handler is called exactly once. A running transaction keeps the connection alive.
class connection : public std::enable_shared_from_this<connection>
{
public:
    using Handler = std::function<void(boost::system::error_code)>;

    /// `timeout` bounds each write, each read and the shutdown.
    connection(std::string host, std::string service, bool secure, std::unique_ptr<tcp::connection> transport,
               std::chrono::nanoseconds timeout = std::chrono::nanoseconds::max());
    ~connection();

    const std::string& host() const { return m_host; }
    const std::string& service() const { return m_service; }
    bool secure() const { return m_secure; }
    boost::asio::any_io_executor get_executor() const { return m_transport->get_executor(); }

    /// Guards the queue: hold it around `pending`, `idle`, `must_close` and the locked `async_shutdown`.
    std::mutex& mutex() const { return m_mutex; }
    std::size_t pending() const;
    bool idle() const { return pending() == 0; }
    /// The connection is not to be used again.
    bool must_close() const { return m_mustClose; }
    /// False once the transport has been closed, by the peer's failure or a cancel.
    bool is_open() const { return m_transport->is_open(); }

    /// Writes `request` and reads the answer into `response`: Beast messages with an empty, string or file body, which
    /// must live until `handler` has been called. A file response is written into the file that its body holds. A
    /// stop ends the transaction with `operation_aborted`, or by closing the transport once it runs.
    template <class Request, class Response>
    void transact(Request& request, Response& response, stop_token stop, Handler handler)
    {
        enqueue({&request, typeid(typename Request::body_type), &response, typeid(typename Response::body_type)},
                std::move(stop), std::move(handler));
    }

    /// Ends the waiting transactions with `operation_aborted`, lets the running one finish and shuts the transport
    /// down, trying again while it is busy.
    void async_shutdown(Handler handler);
    void async_shutdown(std::unique_lock<std::mutex>& lock, Handler handler);

private:
    struct exchange
    {
        void* request;
        const std::type_info& requestBody;
        void* response;
        const std::type_info& responseBody;
    };
    struct transact_job;
    struct transact_op;
    struct shutdown_op;
    struct transact_read_job;
    struct transport_shutdown_job;
    struct state;

    void enqueue(exchange messages, stop_token stop, Handler handler);
    void startTransaction(const std::shared_ptr<transact_job>& job);
    void runNextTransaction(std::unique_lock<std::mutex>& lock, const std::shared_ptr<transact_job>& job,
                            boost::system::error_code ec, std::uint64_t written, std::uint64_t read);
    void cancel(const std::shared_ptr<transact_job>& job);
    void abortLater(std::shared_ptr<transact_job> job);

    const std::string m_host;
    const std::string m_service;
    const bool m_secure;
    const std::unique_ptr<tcp::connection> m_transport;
    const std::chrono::nanoseconds m_timeout;
    mutable std::mutex m_mutex;
    bool m_mustClose = false;
    const std::unique_ptr<state> m_state;
};

} // namespace corvane::http
