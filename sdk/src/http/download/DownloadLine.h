#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

namespace corvane::downloader {

class http_downloader_queue;

/// The line in which the download queue runs its files, and the files that have fallen behind the pace and go on
/// beside it: each of them lets one more file start, so that a slow file holds the line only until it is seen to be
/// slow. A slow file that finds every place beside the line taken is set aside: stopped, for its owner to queue again
/// after the others, so that however many files are slow, each of them holds the line no longer than it takes to be
/// seen slow. A file that comes after others that fell behind one after another is judged sooner, so that however
/// many come in a row, they hold the files behind them about as long as a few of them would. Any thread may call it.
class DownloadLine
{
public:
    /// How many files may go on beside the line at once.
    static constexpr std::int64_t mostBeside = 4;

    /// What becomes of a file in line that has fallen behind.
    enum class Way
    {
        /// It goes on beside the line, and the next file starts.
        Beside,
        /// It is being stopped, as another file waits and there is no room beside the line.
        SetAside,
        /// It goes on in line while no other file waits, and is set aside as soon as one is queued.
        HoldsUntilAnotherComes,
        /// It goes on in line, as one that may not be set aside.
        InLine,
    };

    explicit DownloadLine(http_downloader_queue& queue);

    /// The number of files in line, as set by the queue's owner; -1 is no limit.
    void setLimit(std::int64_t count);
    /// Told before a file is queued, and once it no longer waits: as it starts, or ends without having started.
    void arrive();
    void depart();
    /// Takes the file with the queue's `id` out of the line, which has fallen behind, as `Way` says. A file set aside
    /// has `setAside` set before it is stopped, then or once the next file is queued; one whose id is still unknown, 0,
    /// or that `mayBeSetAside` not, goes on in line when there is no room beside it.
    Way giveWay(std::uint64_t id, bool mayBeSetAside, const std::shared_ptr<std::atomic<bool>>& setAside);
    /// Told by a file that holds the line as it ends: it is no longer set aside for another.
    void keepsPlace(std::uint64_t id);
    /// Told by a file in line that has kept the pace over a judgement: as `keepsPlace`, and the files after it are
    /// judged over the whole share again.
    void keptPace(std::uint64_t id);
    /// How long a file that starts now goes before its first judgement, out of its `share` of the pace's window: for
    /// each file that fell behind in a row before it, half as long as the one before it, but no less than `least`, the
    /// time of a quick answer's start. So the slow files in a row before a quick one hold the line for twice the share
    /// at most, besides `least` for each of them beyond the first few, rather than for the share each.
    std::chrono::milliseconds firstJudgement(std::chrono::milliseconds share, std::chrono::milliseconds least);
    /// Told when a file that went on beside the line has ended.
    void comeBack();
    /// Called before the queue goes: the calls above then leave it alone.
    void close();

private:
    /// A file that holds the line until another file comes.
    struct Holder
    {
        std::uint64_t id;
        std::shared_ptr<std::atomic<bool>> setAside;
    };

    /// With the lock held.
    void apply();
    /// The file no longer holds the line.
    void forget(std::uint64_t id);
    void setAside(const Holder& file);

    std::mutex m_mutex;
    http_downloader_queue* m_queue;
    std::int64_t m_limit = 1;
    std::int64_t m_beside = 0;
    /// The files queued that have not started.
    std::int64_t m_waiting = 0;
    /// The files that fell behind in line, and left it, since one last kept the pace there.
    int m_behindInARow = 0;
    /// In the order in which they began to hold the line.
    std::vector<Holder> m_holders;
};

} // namespace corvane::downloader
