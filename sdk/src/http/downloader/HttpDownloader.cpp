/*
 * Ids count up from 1, and the atomic increment keeps concurrent callers' ids distinct.
 */
#include <corvane/http/downloader/HttpDownloader.h>

#include <atomic>

namespace corvane::http {

std::uint64_t nextDownloaderId()
{
    static std::atomic<std::uint64_t> next = 1;
    return next++;
}

} // namespace corvane::http
