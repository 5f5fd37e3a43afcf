#pragma once

#include <corvane/http/download/DownloadFileEvent.h>
#include <corvane/http/download/HttpDownloaderInstance.h>
#include <corvane/http/output/OutputStream.h>

#include <memory>
#include <mutex>

namespace corvane::downloader {

/// Turns the events of a queue element's downloads into its reports, and closes its file before the final one,
/// which is how the download ended.
/// The events come one at a time.
class StateReporter
{
public:
    /// `sink` may be empty.
    StateReporter(std::shared_ptr<OutputStream> stream, http_downloader::StateSink sink);

    void report(http::DownloadFileEvent event);

    /// Any thread may call it once nothing writes to the stream any more.
    boost::system::error_code closeStream();

private:
    http_downloader::DownloadReport reportAfter(http::DownloadFileEvent event);
    DownloadResult closeWith(DownloadResult result);

    const std::shared_ptr<OutputStream> m_stream;
    const http_downloader::StateSink m_sink;
    /// The element's destructor and the last event may both close the stream.
    std::mutex m_closeMutex;
    bool m_first = true;
    bool m_paused = false;
};

} // namespace corvane::downloader
