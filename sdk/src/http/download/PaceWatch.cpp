#include "download/PaceWatch.h"

#include <boost/asio/post.hpp>

namespace corvane::downloader {

PaceWatch::PaceWatch(std::shared_ptr<DownloadLine> line, std::chrono::milliseconds window, std::uint64_t bytes,
                     std::chrono::milliseconds quickStart, bool mayBeSetAside, std::function<void()> onBehind)
    : m_line(std::move(line)),
      m_judgedTime(window / judgedShare),
      m_judgedBytes(bytes / judgedShare),
      m_quickStart(quickStart),
      m_mayBeSetAside(mayBeSetAside),
      m_onBehind(std::move(onBehind))
{}

void PaceWatch::queued(std::uint64_t id)
{
    const std::lock_guard lock(m_mutex);
    m_id = id;
}

void PaceWatch::start(const boost::asio::any_io_executor& executor)
{
    {
        const std::lock_guard lock(m_mutex);
        if (!std::exchange(m_started, true))
            m_line->depart();
    }
    const std::chrono::milliseconds first = m_line->firstJudgement(m_judgedTime, m_quickStart);
    m_timer = std::make_shared<boost::asio::steady_timer>(executor);
    // The timer is the executor's: it is set there alone.
    boost::asio::post(executor, [weak = weak_from_this(), first] {
        if (const auto self = weak.lock())
            self->waitToJudge(first);
    });
}

void PaceWatch::noteWritten(std::uint64_t bytes)
{
    const std::lock_guard lock(m_mutex);
    m_written = bytes;
}

DownloadResult PaceWatch::end(DownloadResult result)
{
    const std::lock_guard lock(m_mutex);
    m_ended = true;
    if (!std::exchange(m_started, true))
        m_line->depart();
    m_line->keepsPlace(m_id);
    if (std::exchange(m_aside, false))
        m_line->comeBack();
    // Only the line stops a file that it sets aside; a file that came to its end first keeps its own result.
    return result == DownloadResult::Canceled && *m_setAside ? DownloadResult::SetAside : result;
}

std::uint64_t PaceWatch::bytesOver(std::chrono::milliseconds time) const
{
    if (time >= m_judgedTime)
        return m_judgedBytes;
    return static_cast<std::uint64_t>(static_cast<double>(m_judgedBytes) * static_cast<double>(time.count()) /
                                      static_cast<double>(m_judgedTime.count()));
}

// Never cancelled: a download that ends first leaves the judgement nothing to do, and the watch may be gone by then.
void PaceWatch::waitToJudge(std::chrono::milliseconds time)
{
    m_timer->expires_after(time);
    m_timer->async_wait([weak = weak_from_this(), timer = m_timer, time](boost::system::error_code ec) {
        if (const auto self = weak.lock(); self && !ec)
            self->judge(time);
    });
}

void PaceWatch::judge(std::chrono::milliseconds time)
{
    {
        // Under the lock, so that the end comes back only after the step aside.
        const std::lock_guard lock(m_mutex);
        // A file set aside as the next file came is being stopped.
        if (m_ended || *m_setAside)
            return;
        // A file that starts over holds less than before: it is behind too.
        const bool behind = m_written < m_judgedFrom + bytesOver(time);
        m_judgedFrom = m_written;
        if (!behind) {
            m_line->keptPace(m_id);
            return waitToJudge(m_judgedTime);
        }
        switch (m_line->giveWay(m_id, m_mayBeSetAside, m_setAside)) {
        case DownloadLine::Way::Beside:
            m_aside = true;
            break;
        case DownloadLine::Way::SetAside:
            return;
        case DownloadLine::Way::HoldsUntilAnotherComes:
            waitToJudge(m_judgedTime);
            break;
        case DownloadLine::Way::InLine:
            return waitToJudge(m_judgedTime);
        }
        if (std::exchange(m_toldBehind, true))
            return;
    }
    if (m_onBehind)
        m_onBehind();
}

} // namespace corvane::downloader
