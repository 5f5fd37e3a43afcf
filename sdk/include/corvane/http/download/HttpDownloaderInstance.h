#pragma once

#include <corvane/http/download/DownloadResult.h>

#include <cstdint>
#include <functional>
#include <variant>

namespace corvane::downloader {

namespace http_downloader {

/// How a queued download goes on.
enum class download_state_t : std::uint32_t
{
    /// Also what the queue reports of a download that waits for its turn again.
    none,
    started,
    downloading,
    paused,
    resumed,
    /// Nobody reports it.
    reserved,
};

/// What is reported about one queued download: how it goes on, and last, once, how it ended.
using DownloadReport = std::variant<download_state_t, DownloadResult>;

using StateSink = std::function<void(DownloadReport)>;
/// Is told how many bytes the file holds.
using ProgressSink = std::function<void(std::uint64_t)>;

} // namespace http_downloader

/// One running download, as the download queue sees it. Its transfer starts when it is made and ends when it is
/// destroyed. It reports on the HTTP thread, and closes its file before the one final report.
class http_downloader_instance
{
public:
    virtual ~http_downloader_instance() = default;

    /// These only ask, and give true; the outcome is reported.
    virtual bool pause() = 0;
    virtual bool resume() = 0;
    virtual bool cancel() = 0;
};

} // namespace corvane::downloader
