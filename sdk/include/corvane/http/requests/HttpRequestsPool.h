#pragma once

#include <corvane/http/requests/HttpRequestsPerformerQueue.h>

#include <chrono>
#include <cstdint>
#include <memory>

namespace corvane::http {

class HttpApplicationContext;

/// The entry through which the application's services send their requests: a limited number run at once, the others
/// wait in order. The context's session emulator sees every response, but adds no cookies to the requests.
///
/// Any thread may call the pool, but a synchronous request must come neither from the HTTP context's thread nor from
/// a handler of `performAsync`: it would wait for an answer that only that thread can deliver.
class HttpRequestsPool : public std::enable_shared_from_this<HttpRequestsPool>
{
public:
    /// `context` must outlive the pool. A `maxActiveCount` of -1 is no limit.
    static std::shared_ptr<HttpRequestsPool> create(HttpApplicationContext& context, std::int64_t maxActiveCount,
                                                    std::chrono::milliseconds stopTimeout = std::chrono::seconds(5));
    ~HttpRequestsPool();

    /// With `async`, returns at once and later calls `handler` on the context's executor, unless the pool has been
    /// destroyed before the answer. Otherwise `performSync`. The handler may be empty.
    void perform(const HttpSimpleRequest& request, bool async, ResponseHandler handler);

    /// Queues the request; `handler` runs on the queue's thread. A stopped pool answers at once, and returns null.
    std::unique_ptr<HttpRequestsPerformerQueue::Controller> performAsync(const HttpSimpleRequest& request,
                                                                         ResponseHandler handler);

    /// Starts the request at once, even beyond the limit, waits for it and calls `handler` on this thread.
    void performSync(const HttpSimpleRequest& request, const ResponseHandler& handler);

    /// Cancels every request and answers it, within the stop time-out. Later ones get `operation_canceled`.
    void stop();

protected:
    HttpRequestsPool(HttpApplicationContext& context, std::int64_t maxActiveCount,
                     std::chrono::milliseconds stopTimeout);

private:
    ResponseHandler wrapCallback(ResponseHandler callback);

    HttpApplicationContext& m_context;
    const std::chrono::milliseconds m_stopTimeout;
    HttpRequestsPerformerQueue m_queue;
};

} // namespace corvane::http
