#include <corvane/http/download/HttpDownloaderQueue.h>

#include <corvane/runtime/queue/ExecutionQueue.h>

namespace corvane::downloader {

using http_downloader::download_state_t;
using http_downloader::DownloadReport;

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
    default:
        return ExecutionState::Unknown;
    }
}

ExecutionState executionStateOf(DownloadResult result)
{
    if (result == DownloadResult::Success)
        return ExecutionState::Finished;
    return result == DownloadResult::Canceled ? ExecutionState::Canceled : ExecutionState::Error;
}

/// An element's own report, or else the nearest thing to the change that the queue has made.
DownloadReport reportOf(const ExecutionOperationResult& result)
{
    if (const auto* reported = std::any_cast<DownloadReport>(&result.payload))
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
        return DownloadResult::Canceled;
    case Finished:
        return DownloadResult::Success;
    case Error:
        return DownloadResult::DownloadError;
    default:
        return download_state_t::none;
    }
}

ExecutionOperationResult resultOf(const DownloadReport& report, bool failed)
{
    ExecutionOperationResult result(std::visit([](auto value) { return executionStateOf(value); }, report), failed);
    result.payload = report;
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
        return factory(
            [notifier = std::move(notifier)](const DownloadReport& report) { notifier(resultOf(report, false)); });
    };
    if (stateCallback) {
        description.notifier = [stateCallback = std::move(stateCallback)](const ExecutionOperationResult& result) {
            stateCallback(reportOf(result));
        };
    }
    if (preCheck) {
        description.preChecks.push_back([preCheck = std::move(preCheck)] {
            const std::optional<DownloadResult> verdict = preCheck();
            return verdict ? resultOf(*verdict, true) : resultOf(download_state_t::none, false);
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
