#pragma once

#include <corvane/http/context/HttpApplicationContext.h>
#include <corvane/http/download/HttpDownloaderInstance.h>
#include <corvane/http/download/HttpDownloaderMulti.h>

#include <memory>
#include <string>

namespace corvane::downloader {

/// Starts the queue element that downloads one URL into one file. `startPosition` and `rangeSize` are those of
/// `http::HttpDownloaderMulti`, and so is `acceptsResponse`. Both sinks and the check may be empty.
std::unique_ptr<http_downloader_instance>
create_http_downloader_multi2(http::HttpApplicationContext context, const std::string& url,
                              const http::HttpCookies& cookies, const http::HttpHeaders& headers,
                              const std::string& filePath, http_downloader::StateSink sink,
                              http_downloader::ProgressSink progress, std::uint64_t startPosition,
                              std::uint64_t rangeSize, http::HttpDownloaderMulti::ResponseCheck acceptsResponse = {});

} // namespace corvane::downloader
