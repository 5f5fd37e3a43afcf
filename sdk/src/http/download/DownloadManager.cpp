/*
 * Queues downloads and ties each of them to a watch on its pace. download() wraps the caller's
 * callbacks so that the watch sees the bytes and the result first, then hands the queue a factory
 * that builds the downloader later. The line shared with the watches decides how many files the
 * queue may run, so limits go through it. Proxy changes replace the shared context, while a
 * download keeps the one it took when it was added.
 */
#include <corvane/http/download/DownloadManager.h>

#include "download/DownloadLine.h"
#include "download/PaceWatch.h"

#include <corvane/http/download/DiskSpaceInfo.h>
#include <corvane/http/download/HttpDownloaderMulti.h>
#include <corvane/http/download/HttpDownloaderMulti2.h>
#include <corvane/http/url/Url.h>
#include <corvane/utils/Ascii.h>

namespace corvane::downloader {

namespace {

/// Media URLs come from remote pages, and a "file:" one would copy a local file into the library.
bool isWebUrl(const std::string& text)
{
    const std::string scheme = ascii::toLower(http::Url(text).scheme());
    return scheme == "http" || scheme == "https";
}

std::optional<DownloadResult> preCheck(const DownloadElement& element)
{
    // The address is judged first, so a refused one never reaches the disk check, which throws if
    // the space cannot be read.
    if (!isWebUrl(element.url))
        return DownloadResult::DownloadError;
    if (!DiskSpaceInfo::availableDiskSpaceMoreThan(element.filePath, DownloadManager::requiredDiskSpace))
        return DownloadResult::NotEnoughSpace;
    return std::nullopt;
}

} // namespace

DownloadManager::DownloadManager(http::HttpApplicationContext context)
    : m_context(std::make_shared<http::HttpApplicationContext>(std::move(context))),
      m_line(std::make_shared<DownloadLine>(m_queue))
{}

DownloadManager::~DownloadManager()
{
    // The watches share the line and may outlive the queue, so the line has to drop its pointer
    // before the members are destroyed.
    m_line->close();
}

std::uint64_t DownloadManager::download(DownloadElement element)
{
    const std::shared_ptr<const http::HttpApplicationContext> context = currentContext();
    const auto watch = std::make_shared<PaceWatch>(m_line, context->settings()->slowWindow,
                                                   context->settings()->slowBytes, context->settings()->quickStart,
                                                   element.setAsideWhenSlow, std::move(element.onBehind));
    auto onState = [onResult = std::move(element.onResult), watch](const http_downloader::DownloadReport& report) {
        const auto* result = std::get_if<DownloadResult>(&report);
        if (!result)
            return;
        // The watch may change the result: a file stopped by the line ends as canceled, and its
        // owner has to learn that it was set aside.
        const DownloadResult ended = watch->end(*result);
        if (onResult)
            onResult(ended);
    };
    element.onProgress = [watch, onProgress = std::move(element.onProgress)](std::uint64_t bytes) {
        watch->noteWritten(bytes);
        if (onProgress)
            onProgress(bytes);
    };
    const auto file = std::make_shared<const DownloadElement>(std::move(element));
    auto factory = [context, file, watch](http_downloader::StateSink sink) {
        // The pace is timed from the factory's call, so the time between download() and that call
        // does not count against the file.
        watch->start(context->executor());
        http::HttpApplicationContext used = *context;
        if (file->singleAttempt) {
            used.settings()->attemptsInARow = 1;
            // The caller's time can only shorten the start timeout: 10 s against a setting of 30 s
            // gives 10 s, and 60 s leaves it at 30 s.
            used.settings()->startTimeout = std::min(used.settings()->startTimeout, *file->singleAttempt);
        }
        // A slow or busy answer then ends the download as SlowAnswer instead of leading to another
        // request.
        used.settings()->slowAnswerEnds = file->setAsideWhenSlow;
        if (file->largestSize)
            used.settings()->largestResource = *file->largestSize;
        return create_http_downloader_multi2(std::move(used), file->url, file->cookies, file->headers, file->filePath,
                                             std::move(sink), file->onProgress, 0, http::HttpDownloaderMulti::unbounded,
                                             file->acceptsResponse);
    };
    // Told first: a slow file that holds the line gives way to this one.
    m_line->arrive();
    const std::uint64_t id = m_queue.add(std::move(factory), std::move(onState), [file] { return preCheck(*file); });
    // The id is known only once add() has returned, when the file may already be running; until
    // then the line sees id 0, which it does not set aside.
    watch->queued(id);
    return id;
}

void DownloadManager::setProxySettings(const http::HttpProxySettings& settings)
{
    const auto changed = std::make_shared<http::HttpApplicationContext>(*currentContext());
    changed->settings()->setProxy(settings);
    // Locked only now, because currentContext() above takes the same mutex.
    const std::lock_guard lock(m_mutex);
    m_context = changed;
}

bool DownloadManager::cancel(std::uint64_t id)
{
    return m_queue.cancel(id);
}

void DownloadManager::setMaxActiveCount(std::int64_t count)
{
    // The line adds a place for each file that goes on beside it: a limit of 3 with 2 files beside
    // sets the queue to 5. Setting the queue directly would lose those places.
    m_line->setLimit(count);
}

std::shared_ptr<const http::HttpApplicationContext> DownloadManager::currentContext()
{
    const std::lock_guard lock(m_mutex);
    // The copy of the pointer keeps this context alive for the caller after setProxySettings() has
    // put another in its place.
    return m_context;
}

} // namespace corvane::downloader
