#pragma once

#include <corvane/http/context/HttpHeaders.h>
#include <corvane/http/download/DownloadResult.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace corvane::downloader {

/// One file to download.
struct DownloadElement
{
    DownloadElement(std::string url, std::string filePath, std::function<void(DownloadResult)> onResult,
                    http::HttpCookies cookies = {}, http::HttpHeaders headers = {})
        : url(std::move(url)),
          filePath(std::move(filePath)),
          onResult(std::move(onResult)),
          cookies(std::move(cookies)),
          headers(std::move(headers))
    {}

    std::string url;
    std::string filePath;
    /// Called once, on the download queue's thread, after the file has been closed. May be empty.
    std::function<void(DownloadResult)> onResult;
    /// Told on the HTTP thread how many bytes have been written.
    std::function<void(std::uint64_t)> onProgress = [](std::uint64_t) {};
    /// Told on the HTTP thread, once at most, when the file has fallen behind the pace, and goes on beside the line
    /// of the queue while the next file starts, or, where `setAsideWhenSlow` and no place beside the line is free,
    /// holds it only until the next file is queued. May be empty.
    std::function<void()> onBehind;
    /// Asked on the HTTP thread about each answer whose body would be written, with its first bytes, before any of them
    /// is; false ends the download with `DownloadError` without another request. Empty takes any answer.
    std::function<bool(const http::HttpHeaders&, std::string_view head)> acceptsResponse;
    /// A file that says it is larger, or grows larger, ends with `DownloadError`.
    std::optional<std::uint64_t> largestSize;
    http::HttpCookies cookies;
    http::HttpHeaders headers;
    /// Set for a host that has lately given no answer: the file is asked for once, and the host has this long to
    /// begin its answer.
    std::optional<std::chrono::milliseconds> singleAttempt;
    /// Ends the download with `SlowAnswer` at the first answer that comes too slowly, rather than asking again while
    /// the queue waits, and with `SetAside` when it falls behind the pace while every place beside the line is taken:
    /// the owner sets the file aside, and comes back to it after its other files.
    bool setAsideWhenSlow = false;
};

} // namespace corvane::downloader
