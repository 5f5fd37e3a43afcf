#include <corvane/http/requests/HttpRequestsPerformerQueue.h>

#include <corvane/http/HttpLogger.h>
#include <corvane/runtime/queue/ExecutionQueue.h>

#include <condition_variable>
#include <map>
#include <mutex>

namespace corvane::http {

namespace {

/// A started request, as the execution queue sees it.
struct RequestPerformerEntity
{
    void pause() {}
    void resume() {}
    void cancel() { performer->cancel(); }

    std::shared_ptr<HttpRequestPerform> performer;
};

using Queue = ExecutionQueue<RequestPerformerEntity, std::shared_ptr>;

class ControllerImpl final : public HttpRequestsPerformerQueue::Controller
{
public:
    explicit ControllerImpl(std::shared_ptr<ExecutionController> controller) : m_controller(std::move(controller)) {}

    void cancel() override { m_controller->cancel(); }
    void force() override { m_controller->force(); }

private:
    std::shared_ptr<ExecutionController> m_controller;
};

HttpSimpleResponse canceledResponse()
{
    return {make_error_code(boost::system::errc::operation_canceled)};
}

HttpSimpleResponse responseFromResult(ExecutionOperationResult& result)
{
    if (result.state == ExecutionState::Canceled)
        return canceledResponse();
    if (auto* response = std::any_cast<HttpSimpleResponse>(&result.payload))
        return std::move(*response);
    return {make_error_code(boost::system::errc::io_error)};
}

ResponseHandler reportAsFinished(ExecutionQueueNotifier notifier)
{
    return [notifier = std::move(notifier)](HttpSimpleResponse response) {
        ExecutionOperationResult result(ExecutionState::Finished);
        result.payload = std::move(response);
        notifier(std::move(result));
    };
}

} // namespace

class HttpRequestsPerformerQueue::Impl : public std::enable_shared_from_this<Impl>
{
public:
    Impl(PerformerFactory factory, std::int64_t maxActiveCount)
        : m_factory(std::move(factory)),
          m_queue(std::make_shared<Queue>("http", "HttpRequestsPerformerQueueImpl", maxActiveCount))
    {}

    std::unique_ptr<Controller> enqueue(HttpSimpleRequest request, ResponseHandler handler, bool interruptOnHeaders)
    {
        // Held across the push, so that no answer can look for the handler before it is there.
        std::unique_lock lock(m_mutex);
        if (!m_accepting) {
            lock.unlock();
            answer(handler, canceledResponse());
            return nullptr;
        }
        auto controller = m_queue->push(describe(std::move(request), interruptOnHeaders));
        m_openHandlers.emplace(controller->id(), std::move(handler));
        return std::make_unique<ControllerImpl>(std::move(controller));
    }

    void stop(std::optional<std::chrono::milliseconds> timeout)
    {
        if (const std::lock_guard lock(m_mutex); !std::exchange(m_accepting, false))
            return;
        cancelAll();
        // The queue's own thread would wait for answers that only it can deliver.
        if (!m_queue->runningInThisThread())
            waitForAnswers(timeout);

        m_abandoned = true;
        m_queue->stopExecutor(StopMode::RunPending);
        for (const auto& [id, handler] : takeOpenHandlers())
            answer(handler, canceledResponse());
    }

    void cancelAll()
    {
        const std::lock_guard lock(m_mutex);
        for (const auto& [id, handler] : m_openHandlers)
            m_queue->postCancel(id);
    }

private:
    using Handlers = std::map<std::uint64_t, ResponseHandler>;

    Queue::Description describe(HttpSimpleRequest request, bool interruptOnHeaders)
    {
        auto create = [weak = weak_from_this(), request = std::move(request),
                       interruptOnHeaders](ExecutionQueueNotifier notifier, KeyValueMap) {
            const auto self = weak.lock();
            return self ? self->startRequest(request, std::move(notifier), interruptOnHeaders) : nullptr;
        };
        auto notifier = [weak = weak_from_this()](ExecutionOperationResult result) {
            if (const auto self = weak.lock())
                self->answer(self->takeHandler(result.elementId.value()), responseFromResult(result));
        };
        return {.create = std::move(create), .notifier = std::move(notifier)};
    }

    std::shared_ptr<RequestPerformerEntity> startRequest(const HttpSimpleRequest& request,
                                                         ExecutionQueueNotifier notifier, bool interruptOnHeaders)
    {
        const auto performer = m_abandoned ? nullptr : m_factory();
        if (!performer)
            return nullptr;
        performer->perform(request, reportAsFinished(std::move(notifier)), interruptOnHeaders);
        return std::make_shared<RequestPerformerEntity>(performer);
    }

    /// One handler that throws must not keep the others from their answers.
    void answer(const ResponseHandler& handler, HttpSimpleResponse response) const
    {
        try {
            if (handler)
                handler(std::move(response));
        } catch (...) {
            m_log.warning("Error occurred while processing event. Error: %1%",
                          boost::current_exception_diagnostic_information());
        }
    }

    /// Empty if the request has been answered.
    ResponseHandler takeHandler(std::uint64_t id)
    {
        const std::lock_guard lock(m_mutex);
        auto taken = m_openHandlers.extract(id);
        m_answered.notify_all();
        return taken ? std::move(taken.mapped()) : nullptr;
    }

    Handlers takeOpenHandlers()
    {
        const std::lock_guard lock(m_mutex);
        return std::exchange(m_openHandlers, {});
    }

    void waitForAnswers(std::optional<std::chrono::milliseconds> timeout)
    {
        const auto allAnswered = [this] { return m_openHandlers.empty(); };
        std::unique_lock lock(m_mutex);
        if (!timeout)
            m_answered.wait(lock, allAnswered);
        else if (!m_answered.wait_for(lock, *timeout, allAnswered))
            m_log.warning("stop: stopped by timeout");
    }

    const HttpLogger m_log{"HttpRequestsPerformerQueue"};
    const PerformerFactory m_factory;
    std::mutex m_mutex;
    std::condition_variable m_answered;
    bool m_accepting = true;
    /// The handlers not yet called, by the id of their element.
    Handlers m_openHandlers;
    /// Set when `stop` has given up waiting. What the factory refers to may be gone from then on.
    std::atomic<bool> m_abandoned = false;
    const std::shared_ptr<Queue> m_queue;
};

HttpRequestsPerformerQueue::HttpRequestsPerformerQueue(PerformerFactory factory, std::int64_t maxActiveCount)
    : m_impl(std::make_shared<Impl>(std::move(factory), maxActiveCount))
{}

HttpRequestsPerformerQueue::~HttpRequestsPerformerQueue()
{
    stop();
}

std::unique_ptr<HttpRequestsPerformerQueue::Controller>
HttpRequestsPerformerQueue::enqueue(HttpSimpleRequest request, ResponseHandler handler, bool interruptOnHeaders)
{
    return m_impl->enqueue(std::move(request), std::move(handler), interruptOnHeaders);
}

void HttpRequestsPerformerQueue::stop(std::optional<std::chrono::milliseconds> timeout)
{
    m_impl->stop(timeout);
}

void HttpRequestsPerformerQueue::cancelAll()
{
    m_impl->cancelAll();
}

} // namespace corvane::http
