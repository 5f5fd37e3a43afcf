#pragma once

#include "download/DownloadLine.h"

#include <corvane/http/download/DownloadResult.h>

#include <boost/asio/any_io_executor.hpp>
#include <boost/asio/steady_timer.hpp>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>

namespace corvane::downloader {

/// Watches one download of the queue while it goes in line: a file that writes fewer than its share of the pace's
/// bytes in its share of the pace's window has fallen behind, and gives way to the files behind it (see
/// `DownloadLine`). Whether it keeps the pace after all is left to the pace's own rule, which the download applies to
/// each answer. Any thread may call it.
class PaceWatch : public std::enable_shared_from_this<PaceWatch>
{
public:
    /// The share of the pace's window, and of its bytes, by which a file is judged, again and again while it goes in
    /// line: at the default pace of 60 KiB a minute, 6 KiB in each 6 seconds. A file that comes at the pace hardly
    /// falls short of it, and one that falls short holds the line no longer than twice that. Its first judgement may
    /// come sooner, over as much less of the bytes, where the files before it fell behind (see `DownloadLine`).
    static constexpr int judgedShare = 10;

    /// `onBehind` is told on the executor's thread, once, after the file has stepped aside, or as it holds the line
    /// only until the next file is queued. A file that `mayBeSetAside` is set aside when there is no room beside the
    /// line; it ends with `SetAside`. A file is given `quickStart` at least before it is judged, or its whole share
    /// where that is shorter.
    PaceWatch(std::shared_ptr<DownloadLine> line, std::chrono::milliseconds window, std::uint64_t bytes,
              std::chrono::milliseconds quickStart, bool mayBeSetAside, std::function<void()> onBehind);

    /// Called once the file is queued, with its id in the queue; before that it may not be set aside.
    void queued(std::uint64_t id);
    /// Called as the download starts.
    void start(const boost::asio::any_io_executor& executor);
    /// The bytes that the file holds.
    void noteWritten(std::uint64_t bytes);
    /// Called once the download has ended with `result`, and gives the result that its owner is to hear. The file
    /// comes back to the line if it stepped aside.
    DownloadResult end(DownloadResult result);

private:
    void waitToJudge(std::chrono::milliseconds time);
    /// Judges what the file wrote over the last `time`.
    void judge(std::chrono::milliseconds time);
    /// The bytes that keep the pace over `time`, at most the judged share.
    std::uint64_t bytesOver(std::chrono::milliseconds time) const;

    const std::shared_ptr<DownloadLine> m_line;
    const std::chrono::milliseconds m_judgedTime;
    const std::uint64_t m_judgedBytes;
    const std::chrono::milliseconds m_quickStart;
    const bool m_mayBeSetAside;
    const std::function<void()> m_onBehind;
    /// Set by the line before it stops the file.
    const std::shared_ptr<std::atomic<bool>> m_setAside = std::make_shared<std::atomic<bool>>(false);

    std::mutex m_mutex;
    /// Used on the executor's thread alone, once started.
    std::shared_ptr<boost::asio::steady_timer> m_timer;
    std::uint64_t m_id = 0;
    std::uint64_t m_written = 0;
    /// What the file held as its last judgement began.
    std::uint64_t m_judgedFrom = 0;
    bool m_started = false;
    bool m_ended = false;
    bool m_aside = false;
    bool m_toldBehind = false;
};

} // namespace corvane::downloader
