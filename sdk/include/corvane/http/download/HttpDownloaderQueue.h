#pragma once

#include <corvane/http/download/HttpDownloaderInstance.h>

#include <memory>
#include <optional>

namespace corvane::downloader {

/// Runs downloads in order on a thread of its own, one at a time unless told otherwise. Any thread may call it, and
/// only `stop` waits. The functions given to `add` run on the queue's thread, and may even destroy the queue.
class http_downloader_queue
{
public:
    /// Makes the element, which starts its transfer and reports through the given sink.
    using Factory = std::function<std::unique_ptr<http_downloader_instance>(http_downloader::StateSink)>;
    /// A result drops the element before it starts, and is how it ended.
    using PreCheck = std::function<std::optional<DownloadResult>()>;

    http_downloader_queue();
    http_downloader_queue(const http_downloader_queue&) = delete;
    http_downloader_queue& operator=(const http_downloader_queue&) = delete;
    ~http_downloader_queue();

    /// Gives the element's id, from 1 on. `stateCallback` and `preCheck` may be empty. A factory that gives null, and
    /// an exception from it or from `preCheck`, end the element with `DownloadError`.
    std::uint64_t add(Factory factory, http_downloader::StateSink stateCallback, PreCheck preCheck);

    /// These only ask, and give true; the outcome reaches the element's `stateCallback`.
    bool pause(std::uint64_t id);
    bool resume(std::uint64_t id);
    bool cancel(std::uint64_t id);
    /// Starts the element at once, even beyond the limit.
    void force(std::uint64_t id);

    /// -1 is no limit.
    void setMaxActiveCount(std::int64_t count);

    /// Ends every download, and calls no callback for it.
    void stop();

private:
    class Impl;
    const std::shared_ptr<Impl> m_impl;
};

} // namespace corvane::downloader
