/*
 * Each download event becomes one report, handed to the sink if there is one. An event that ends
 * the download closes the stream first, so that a failed close can still turn success into an
 * error.
 */
#include "download/StateReporter.h"

#include <corvane/utils/Errors.h>

#include <utility>

namespace corvane::downloader {

using http::DownloadFileEvent;
using http_downloader::download_state_t;

StateReporter::StateReporter(std::shared_ptr<OutputStream> stream, http_downloader::StateSink sink)
    : m_stream(std::move(stream)), m_sink(std::move(sink))
{}

void StateReporter::report(DownloadFileEvent event)
{
    const http_downloader::DownloadReport report = reportAfter(event);
    if (m_sink)
        m_sink(report);
}

boost::system::error_code StateReporter::closeStream()
{
    const std::lock_guard lock(m_closeMutex);
    return m_stream->close();
}

http_downloader::DownloadReport StateReporter::reportAfter(DownloadFileEvent event)
{
    using enum download_state_t;
    if (const auto end = event.end())
        return closeWith(*end);
    if (event == http::DownloadProgress::Pause) {
        m_paused = true;
        return paused;
    }
    if (std::exchange(m_first, false))
        return started;
    // Reading the flag clears it: once started, a pause and two further events give paused,
    // resumed, downloading.
    return std::exchange(m_paused, false) ? resumed : downloading;
}

DownloadResult StateReporter::closeWith(DownloadResult result)
{
    const boost::system::error_code failure = closeStream();
    // A failed close replaces Success alone; a download that ended otherwise keeps its own result.
    if (!failure || result != DownloadResult::Success)
        return result;
    return failure == errors::kv_errc::not_enough_space ? DownloadResult::NotEnoughSpace : DownloadResult::FileError;
}

} // namespace corvane::downloader
