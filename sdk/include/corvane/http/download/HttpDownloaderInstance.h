#pragma once

#include <cstdint>
#include <functional>

namespace corvane::downloader {

namespace http_downloader {

/// What is reported about one queued download. `canceled`, `finished` and the errors are final.
enum class download_state_t : std::uint32_t
{
    /// Also a pre-check's answer that the download may start.
    none,
    started,
    canceled,
    finished,
    downloading,
    paused,
    resumed,
    error_download,
    error_file,
    error_not_enough_space,
    /// Nobody reports it; it is not final.
    reserved,
    /// Like `error_download`, with no answer from the server: the network or the host is down.
    error_connection,
    /// Like `error_connection`, as the server's name could not be looked up.
    error_host_lookup,
    /// Like `error_download`, as the server's answer came too slowly.
    error_slow,
};

using StateSink = std::function<void(download_state_t)>;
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
