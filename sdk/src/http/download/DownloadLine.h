#pragma once

#include <cstdint>
#include <mutex>

namespace corvane::downloader {

class http_downloader_queue;

/// The line in which the download queue runs its files, and the files that have fallen behind the pace and go on
/// beside it: each of them lets one more file start, so that a slow file holds the line only until it is seen to be
/// slow. Any thread may call it.
class DownloadLine
{
public:
    /// How many files may go on beside the line at once; a slow file beyond them holds the line as it goes.
    static constexpr std::int64_t mostBeside = 4;

    explicit DownloadLine(http_downloader_queue& queue);

    /// The number of files in line, as set by the queue's owner; -1 is no limit.
    void setLimit(std::int64_t count);
    /// Takes a file that has fallen behind out of the line, if there is room beside it; false if there is none.
    bool stepAside();
    /// Told when a file that stepped aside has ended.
    void comeBack();
    /// Called before the queue goes: the calls above then leave it alone.
    void close();

private:
    /// With the lock held.
    void apply();

    std::mutex m_mutex;
    http_downloader_queue* m_queue;
    std::int64_t m_limit = 1;
    std::int64_t m_beside = 0;
};

} // namespace corvane::downloader
