#include <corvane/http/download/HttpDownloaderUrls2.h>

#include "download/StateReporter.h"

#include <corvane/http/download/HttpDownloaderMulti.h>
#include <corvane/http/output/FileStreamLazy.h>
#include <corvane/utils/Errors.h>

#include <boost/asio/post.hpp>

namespace corvane::downloader {

using http::DownloadFileEvent;

class http_downloader_urls2::Impl : public std::enable_shared_from_this<Impl>
{
public:
    Impl(http::HttpApplicationContext context, std::shared_ptr<UrlSource> urls, http::HttpCookies cookies,
         http::HttpHeaders headers, const std::string& filePath, http_downloader::StateSink sink,
         http_downloader::ProgressSink progress, std::uint64_t id)
        : m_context(std::move(context)),
          m_urls(std::move(urls)),
          m_cookies(std::move(cookies)),
          m_headers(std::move(headers)),
          m_stream(createFileStreamLazy(filePath, 0)),
          m_reporter(m_stream, std::move(sink)),
          m_progress(std::move(progress)),
          m_id(id)
    {}

    void start(const std::string& prefix)
    {
        if (const auto failure = writePrefix(prefix))
            boost::asio::post(m_context.executor(), [self = shared_from_this(), failure] { self->onEvent(*failure); });
        else
            postDownloadNext();
    }

    void setPaused(bool paused)
    {
        const std::lock_guard lock(m_mutex);
        m_paused = paused;
        if (m_current && paused)
            m_current->pause();
        else if (m_current)
            m_current->resume();
    }

    void cancel()
    {
        const std::lock_guard lock(m_mutex);
        m_canceled = true;
        if (m_current)
            m_current->cancel();
    }

    void closeStream() { m_reporter.closeStream(); }

private:
    std::optional<DownloadFileEvent> writePrefix(const std::string& prefix)
    {
        try {
            if (!prefix.empty() && m_stream->write(prefix.size(), prefix.data()) != prefix.size())
                return DownloadResult::NotEnoughSpace;
        } catch (const errors::invalid_operation&) {
            return DownloadResult::FileError;
        }
        return std::nullopt;
    }

    /// Never inside an event: that would take `m_mutex` under the downloader's lock, against the order of `cancel`.
    void postDownloadNext()
    {
        boost::asio::post(m_context.executor(), [self = shared_from_this()] {
            if (const auto end = self->downloadNext())
                self->m_reporter.report(*end);
        });
    }

    /// Gives the last event if no further URL starts.
    std::optional<DownloadFileEvent> downloadNext()
    {
        const std::lock_guard lock(m_mutex);
        if (m_canceled)
            return DownloadResult::Canceled;
        try {
            if (const auto size = m_urls->size(); size && m_next >= *size)
                return DownloadResult::Success;
            m_current = startDownloader(m_urls->url(m_next++));
        } catch (const std::exception& failure) {
            Logger("downloader", "http_downloader_urls2").warning("downloadNext: %1%", failure.what());
            return DownloadResult::DownloadError;
        }
        if (m_paused)
            m_current->pause();
        return std::nullopt;
    }

    std::shared_ptr<http::HttpDownloader> startDownloader(std::string url)
    {
        const auto onEvent = [weak = weak_from_this()](DownloadFileEvent event) {
            if (const auto self = weak.lock())
                self->onEvent(event);
        };
        const auto onProgress = [weak = weak_from_this()](std::uint64_t position, std::uint64_t) {
            if (const auto self = weak.lock())
                self->onProgress(position);
        };
        return http::HttpDownloaderMulti::create(m_context, std::move(url), m_cookies, m_headers, m_stream, onEvent,
                                                 onProgress, m_id, 0, http::HttpDownloaderMulti::unbounded);
    }

    void onEvent(DownloadFileEvent event)
    {
        if (event != DownloadResult::Success)
            return m_reporter.report(event);
        m_doneBytes += std::exchange(m_currentBytes, 0);
        postDownloadNext();
    }

    void onProgress(std::uint64_t position)
    {
        m_currentBytes = position;
        if (m_progress)
            m_progress(m_doneBytes + m_currentBytes);
    }

    const http::HttpApplicationContext m_context;
    const std::shared_ptr<UrlSource> m_urls;
    const http::HttpCookies m_cookies;
    const http::HttpHeaders m_headers;
    const std::shared_ptr<OutputStream> m_stream;
    StateReporter m_reporter;
    const http_downloader::ProgressSink m_progress;
    const std::uint64_t m_id;

    // These three belong to the HTTP thread.
    std::uint64_t m_next = 0;
    std::uint64_t m_currentBytes = 0;
    std::uint64_t m_doneBytes = 0;

    std::mutex m_mutex;
    std::shared_ptr<http::HttpDownloader> m_current;
    bool m_paused = false;
    bool m_canceled = false;
};

http_downloader_urls2::http_downloader_urls2(http::HttpApplicationContext context, std::shared_ptr<UrlSource> urls,
                                             const http::HttpCookies& cookies, const http::HttpHeaders& headers,
                                             const std::string& filePath, http_downloader::StateSink sink,
                                             http_downloader::ProgressSink progress, const std::string& prefix,
                                             std::uint64_t id)
    : m_impl(std::make_shared<Impl>(std::move(context), std::move(urls), cookies, headers, filePath, std::move(sink),
                                    std::move(progress), id))
{
    m_impl->start(prefix);
}

http_downloader_urls2::~http_downloader_urls2()
{
    m_impl->cancel();
    m_impl->closeStream();
}

bool http_downloader_urls2::pause()
{
    m_impl->setPaused(true);
    return true;
}

bool http_downloader_urls2::resume()
{
    m_impl->setPaused(false);
    return true;
}

bool http_downloader_urls2::cancel()
{
    m_impl->cancel();
    return true;
}

std::unique_ptr<http_downloader_instance> create_http_downloader_urls2(
    http::HttpApplicationContext context, std::shared_ptr<http_downloader_urls2::UrlSource> urls,
    const std::string& prefix, const http::HttpCookies& cookies, const http::HttpHeaders& headers,
    const std::string& filePath, http_downloader::StateSink sink, http_downloader::ProgressSink progress)
{
    return std::make_unique<http_downloader_urls2>(std::move(context), std::move(urls), cookies, headers, filePath,
                                                   std::move(sink), std::move(progress), prefix,
                                                   http::nextDownloaderId());
}

} // namespace corvane::downloader
