#pragma once

#include <corvane/http/context/HttpApplicationContext.h>
#include <corvane/http/download/DownloadElement.h>
#include <corvane/http/download/HttpDownloaderQueue.h>

#include <mutex>

namespace corvane::downloader {

class DownloadLine;

/// Downloads files one after another, resuming broken transfers. Any thread may call it, and no call waits.
///
/// A file that falls behind the pace of the connection settings while it goes in line goes on beside the line, and
/// the next file starts meanwhile: so a slow file holds the line only until it is seen to be slow, for two tenths of
/// the pace's window at most, however long its answers take. A few of them at most go on beside the line at once; one
/// more that falls behind is set aside for the next file (`setAsideWhenSlow`), so that however many files are slow,
/// each of them holds the line only until it is seen to be slow, and never more files are fetched at once.
///
/// Each element gets one result, unless the manager is destroyed first: that ends all downloads without a word, and
/// may happen inside `onResult` too. A download that fails may leave a partial file for the caller to remove.
class DownloadManager
{
public:
    /// A download starts only while its volume has more than this many bytes available.
    static constexpr std::uint64_t requiredDiskSpace = 100'000'000;

    /// Keeps a copy of the context as it is now: later changes of the original's proxy or cookies do not reach it.
    explicit DownloadManager(http::HttpApplicationContext context);
    ~DownloadManager();

    /// Queues the file and gives its id. Missing folders are made, and an existing file is overwritten once the body
    /// arrives. Any URL but an http or https one ends with `DownloadError`.
    std::uint64_t download(DownloadElement element);

    /// Applies to the downloads that are added from now on.
    void setProxySettings(const http::HttpProxySettings& settings);

    /// Only asks, and gives true; the element's result tells what came of it.
    bool cancel(std::uint64_t id);

    /// How many files go in line at once, those beside it left out; -1 is no limit.
    void setMaxActiveCount(std::int64_t count);

private:
    std::shared_ptr<const http::HttpApplicationContext> currentContext();

    std::mutex m_mutex;
    /// Replaced, never changed, so that thousands of waiting downloads can share it.
    std::shared_ptr<const http::HttpApplicationContext> m_context;
    http_downloader_queue m_queue;
    const std::shared_ptr<DownloadLine> m_line;
};

} // namespace corvane::downloader
