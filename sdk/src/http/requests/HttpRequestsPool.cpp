#include <corvane/http/requests/HttpRequestsPool.h>

#include <corvane/http/context/HttpApplicationContext.h>
#include <corvane/http/requests/HttpSessionEmulator.h>
#include <corvane/utils/MakeSharedHelper.h>

#include <boost/asio/post.hpp>

#include <future>

namespace corvane::http {

std::shared_ptr<HttpRequestsPool> HttpRequestsPool::create(HttpApplicationContext& context, std::int64_t maxActiveCount,
                                                           std::chrono::milliseconds stopTimeout)
{
    return std::make_shared<MakeSharedHelper<HttpRequestsPool>>(context, maxActiveCount, stopTimeout);
}

HttpRequestsPool::HttpRequestsPool(HttpApplicationContext& context, std::int64_t maxActiveCount,
                                   std::chrono::milliseconds stopTimeout)
    : m_context(context),
      m_stopTimeout(stopTimeout),
      m_queue([&context] { return context.factory()->createRequestPerform(context, {}, false); }, maxActiveCount)
{}

HttpRequestsPool::~HttpRequestsPool()
{
    stop();
}

void HttpRequestsPool::perform(const HttpSimpleRequest& request, bool async, ResponseHandler handler)
{
    if (async)
        performAsync(request, wrapCallback(std::move(handler)));
    else
        performSync(request, handler);
}

// The handlers below only ask whether the pool still exists. Locking it would now and then make the queue's thread
// its last owner, and the pool would then outlive the context.

std::unique_ptr<HttpRequestsPerformerQueue::Controller> HttpRequestsPool::performAsync(const HttpSimpleRequest& request,
                                                                                       ResponseHandler handler)
{
    auto storeThenAnswer = [pool = weak_from_this(), emulator = m_context.sessionEmulator(),
                            handler = std::move(handler)](HttpSimpleResponse response) {
        if (!pool.expired())
            EmulatorProcessResponse(emulator, response.url, response.headers);
        if (handler)
            handler(std::move(response));
    };
    return m_queue.enqueue(request, std::move(storeThenAnswer), false);
}

ResponseHandler HttpRequestsPool::wrapCallback(ResponseHandler callback)
{
    return [pool = weak_from_this(), executor = m_context.executor(),
            callback = std::move(callback)](HttpSimpleResponse response) mutable {
        if (pool.expired() || !callback)
            return;
        boost::asio::post(executor, [callback = std::move(callback), response = std::move(response)]() mutable {
            callback(std::move(response));
        });
    };
}

void HttpRequestsPool::performSync(const HttpSimpleRequest& request, const ResponseHandler& handler)
{
    const auto promise = std::make_shared<std::promise<HttpSimpleResponse>>();
    auto answer = promise->get_future();
    const auto controller =
        performAsync(request, [promise](HttpSimpleResponse response) { promise->set_value(std::move(response)); });
    if (controller)
        controller->force();

    HttpSimpleResponse response = answer.get();
    if (handler)
        handler(std::move(response));
}

void HttpRequestsPool::stop()
{
    m_queue.stop(m_stopTimeout);
}

} // namespace corvane::http
