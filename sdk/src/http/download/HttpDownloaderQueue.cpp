#include <corvane/http/download/HttpDownloaderQueue.h>

#include <corvane/runtime/queue/ExecutionQueue.h>

namespace corvane::downloader {

using http_downloader::download_state_t;

namespace {

ExecutionState executionStateOf(download_state_t state)
{
    using enum download_state_t;
    switch (state) {
    case started:
    case downloading:
    case resumed:
        return ExecutionState::Active;
    case paused:
        return ExecutionState::Paused;
    case canceled:
        return ExecutionState::Canceled;
    case finished:
        return ExecutionState::Finished;
    case error_download:
    case error_connection:
    case error_host_lookup:
    case error_slow:
    case error_file:
    case error_not_enough_space:
        return ExecutionState::Error;
    default:
        return ExecutionState::Unknown;
    }
}

/// An element's own report, or else the nearest thing to the change that the queue has made.
download_state_t downloadStateOf(const ExecutionOperationResult& result)
{
    if (const auto* reported = std::any_cast<download_state_t>(&result.payload))
        return *reported;

    using enum ExecutionState;
    switch (result.state) {
    case Active:
        return download_state_t::started;
    case Paused:
    case InitialPaused:
        return download_state_t::paused;
    case Canceled:
    case Removed:
        return download_state_t::canceled;
    case Finished:
        return download_state_t::finished;
    case Error:
        return download_state_t::error_download;
    default:
        return download_state_t::none;
    }
}

ExecutionOperationResult resultOf(download_state_t state, bool failed)
{
    ExecutionOperationResult result(executionStateOf(state), failed);
    result.payload = state;
    return result;
}

} // namespace

class http_downloader_queue::Impl final : public ExecutionQueue<http_downloader_instance, std::unique_ptr>
{
public:
    Impl() : ExecutionQueue("downloader", "HttpDownloaderQueue") {}
};

http_downloader_queue::http_downloader_queue() : m_impl(std::make_shared<Impl>()) {}

http_downloader_queue::~http_downloader_queue()
{
    stop();
}

std::uint64_t http_downloader_queue::add(Factory factory, http_downloader::StateSink stateCallback, PreCheck preCheck)
{
    Impl::Description description;
    description.create = [factory = std::move(factory)](ExecutionQueueNotifier notifier, KeyValueMap) {
        return factory([notifier = std::move(notifier)](download_state_t state) { notifier(resultOf(state, false)); });
    };
    if (stateCallback) {
        description.notifier = [stateCallback = std::move(stateCallback)](const ExecutionOperationResult& result) {
            stateCallback(downloadStateOf(result));
        };
    }
    if (preCheck) {
        description.preChecks.push_back([preCheck = std::move(preCheck)] {
            const download_state_t verdict = preCheck();
            return resultOf(verdict, verdict != download_state_t::none);
        });
    }
    return m_impl->push(std::move(description))->id();
}

bool http_downloader_queue::pause(std::uint64_t id)
{
    m_impl->postPause(id);
    return true;
}

bool http_downloader_queue::resume(std::uint64_t id)
{
    m_impl->postResume(id);
    return true;
}

bool http_downloader_queue::cancel(std::uint64_t id)
{
    m_impl->postCancel(id);
    return true;
}

void http_downloader_queue::force(std::uint64_t id)
{
    m_impl->postForce(id);
}

void http_downloader_queue::setMaxActiveCount(std::int64_t count)
{
    m_impl->setMaxActiveCount(count);
}

void http_downloader_queue::stop()
{
    m_impl->stopExecutor(StopMode::DiscardPending);
}

} // namespace corvane::downloader
