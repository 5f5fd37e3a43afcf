#pragma once

#include <corvane/http/requests/HttpRequestPerform.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

namespace corvane::http {

/// Starts requests in order, a limited number at once, each on a performer of its own. Whatever happens, each handler
/// is called exactly once: on the queue's thread, or by the call that refuses or gives up its request.
/// Any thread may call the queue.
class HttpRequestsPerformerQueue
{
public:
    /// The handle of one request. Dropping it changes nothing.
    class Controller
    {
    public:
        virtual ~Controller() = default;
        virtual void cancel() = 0;
        /// Starts the request at once, even beyond the limit.
        virtual void force() = 0;
    };

    using PerformerFactory = std::function<std::shared_ptr<HttpRequestPerform>()>;

    /// A `maxActiveCount` of -1 is no limit.
    HttpRequestsPerformerQueue(PerformerFactory factory, std::int64_t maxActiveCount);
    HttpRequestsPerformerQueue(const HttpRequestsPerformerQueue&) = delete;
    HttpRequestsPerformerQueue& operator=(const HttpRequestsPerformerQueue&) = delete;
    /// Stops without a time-out.
    ~HttpRequestsPerformerQueue();

    /// After `stop`, answers `operation_canceled` at once and returns null. A request whose performer cannot be made
    /// or started is answered with `io_error`.
    std::unique_ptr<Controller> enqueue(HttpSimpleRequest request, ResponseHandler handler, bool interruptOnHeaders);

    /// Cancels every request and waits for the answers. Those that have none by the time-out get
    /// `operation_canceled`. Only the first call does anything.
    void stop(std::optional<std::chrono::milliseconds> timeout = std::nullopt);

    void cancelAll();

private:
    class Impl;
    const std::shared_ptr<Impl> m_impl;
};

} // namespace corvane::http
