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
    const download_state_t state = stateAfter(event);
    if (m_sink)
        m_sink(state);
}

boost::system::error_code StateReporter::closeStream()
{
    const std::lock_guard lock(m_closeMutex);
    return m_stream->close();
}

download_state_t StateReporter::stateAfter(DownloadFileEvent event)
{
    using enum download_state_t;
    switch (event) {
    case DownloadFileEvent::Download:
        if (std::exchange(m_first, false))
            return started;
        return std::exchange(m_paused, false) ? resumed : downloading;
    case DownloadFileEvent::Pause:
        m_paused = true;
        return paused;
    case DownloadFileEvent::Finish:
        return closeWith(finished);
    case DownloadFileEvent::ErrorDownload:
        return closeWith(error_download);
    case DownloadFileEvent::ErrorConnection:
        return closeWith(error_connection);
    case DownloadFileEvent::ErrorHostLookup:
        return closeWith(error_host_lookup);
    case DownloadFileEvent::ErrorSlow:
        return closeWith(error_slow);
    case DownloadFileEvent::ErrorFile:
        return closeWith(error_file);
    case DownloadFileEvent::ErrorNotEnoughSpace:
        return closeWith(error_not_enough_space);
    case DownloadFileEvent::Cancel:
        return closeWith(canceled);
    }
    return none;
}

download_state_t StateReporter::closeWith(download_state_t state)
{
    const boost::system::error_code failure = closeStream();
    if (!failure || state != download_state_t::finished)
        return state;
    return failure == errors::kv_errc::not_enough_space ? download_state_t::error_not_enough_space
                                                        : download_state_t::error_file;
}

} // namespace corvane::downloader
