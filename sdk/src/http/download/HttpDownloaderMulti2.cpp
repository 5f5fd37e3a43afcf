#include <corvane/http/download/HttpDownloaderMulti2.h>

#include "download/StateReporter.h"

#include <corvane/http/download/HttpDownloaderMulti.h>
#include <corvane/http/output/FileStreamLazy.h>

namespace corvane::downloader {

namespace {

class http_downloader_multi2 final : public http_downloader_instance
{
public:
    http_downloader_multi2(std::shared_ptr<http::HttpDownloader> downloader, std::shared_ptr<StateReporter> reporter)
        : m_downloader(std::move(downloader)), m_reporter(std::move(reporter))
    {}

    ~http_downloader_multi2() override
    {
        // In this order, since the HTTP thread may be writing.
        m_downloader->cancel();
        m_reporter->closeStream();
    }

    bool pause() override
    {
        m_downloader->pause();
        return true;
    }

    bool resume() override
    {
        m_downloader->resume();
        return true;
    }

    bool cancel() override
    {
        m_downloader->cancel();
        return true;
    }

private:
    const std::shared_ptr<http::HttpDownloader> m_downloader;
    const std::shared_ptr<StateReporter> m_reporter;
};

} // namespace

std::unique_ptr<http_downloader_instance>
create_http_downloader_multi2(http::HttpApplicationContext context, const std::string& url,
                              const http::HttpCookies& cookies, const http::HttpHeaders& headers,
                              const std::string& filePath, http_downloader::StateSink sink,
                              http_downloader::ProgressSink progress, std::uint64_t startPosition,
                              std::uint64_t rangeSize, http::HttpDownloaderMulti::ResponseCheck acceptsResponse)
{
    const auto stream = createFileStreamLazy(filePath, startPosition);
    const auto reporter = std::make_shared<StateReporter>(stream, std::move(sink));
    // The element's end closes the file and ends its reports: the queue has heard of it then.
    const auto onEvent = [weak = std::weak_ptr(reporter)](http::DownloadFileEvent event) {
        if (const auto reporter = weak.lock())
            reporter->report(event);
    };
    const auto onProgress = [progress = std::move(progress)](std::uint64_t position, std::uint64_t) {
        if (progress)
            progress(position);
    };
    auto downloader = http::HttpDownloaderMulti::create(std::move(context), url, cookies, headers, stream, onEvent,
                                                        onProgress, http::nextDownloaderId(), startPosition, rangeSize,
                                                        std::move(acceptsResponse));
    return std::make_unique<http_downloader_multi2>(std::move(downloader), reporter);
}

} // namespace corvane::downloader
