#pragma once

#include <corvane/http/context/HttpApplicationContext.h>
#include <corvane/http/download/HttpDownloaderInstance.h>

#include <memory>
#include <optional>
#include <string>

namespace corvane::downloader {

/// The queue element that assembles one file from a prefix and the bodies of a list of URLs, one after another.
class http_downloader_urls2 final : public http_downloader_instance
{
public:
    /// The list, which is asked on the HTTP thread.
    class UrlSource
    {
    public:
        virtual ~UrlSource() = default;
        virtual std::string url(std::uint64_t index) = 0;
        /// As long as the size is unknown, the next index is asked for.
        virtual std::optional<std::uint64_t> size() = 0;
    };

    /// Both sinks may be empty. The progress counts the bytes of all URLs so far. `id` marks the log records.
    http_downloader_urls2(http::HttpApplicationContext context, std::shared_ptr<UrlSource> urls,
                          const http::HttpCookies& cookies, const http::HttpHeaders& headers,
                          const std::string& filePath, http_downloader::StateSink sink,
                          http_downloader::ProgressSink progress, const std::string& prefix, std::uint64_t id);
    ~http_downloader_urls2() override;

    bool pause() override;
    bool resume() override;
    bool cancel() override;

private:
    class Impl;
    const std::shared_ptr<Impl> m_impl;
};

std::unique_ptr<http_downloader_instance> create_http_downloader_urls2(
    http::HttpApplicationContext context, std::shared_ptr<http_downloader_urls2::UrlSource> urls,
    const std::string& prefix, const http::HttpCookies& cookies, const http::HttpHeaders& headers,
    const std::string& filePath, http_downloader::StateSink sink, http_downloader::ProgressSink progress);

} // namespace corvane::downloader
