#include "download/PaceWatch.h"

#include <boost/asio/post.hpp>

namespace corvane::downloader {

PaceWatch::PaceWatch(std::shared_ptr<DownloadLine> line, std::chrono::milliseconds window, std::uint64_t bytes,
                     std::function<void()> onBehind)
    : m_line(std::move(line)),
      m_judgedTime(window / judgedShare),
      m_judgedBytes(bytes / judgedShare),
      m_onBehind(std::move(onBehind))
{}

void PaceWatch::start(const boost::asio::any_io_executor& executor)
{
    m_timer = std::make_shared<boost::asio::steady_timer>(executor);
    // The timer is the executor's: it is set there alone.
    boost::asio::post(executor, [weak = weak_from_this()] {
        if (const auto self = weak.lock())
            self->waitToJudge();
    });
}

void PaceWatch::noteWritten(std::uint64_t bytes)
{
    const std::lock_guard lock(m_mutex);
    m_written = bytes;
}

void PaceWatch::end()
{
    const std::lock_guard lock(m_mutex);
    m_ended = true;
    if (std::exchange(m_aside, false))
        m_line->comeBack();
}

// Never cancelled: a download that ends first leaves the judgement nothing to do, and the watch may be gone by then.
void PaceWatch::waitToJudge()
{
    m_timer->expires_after(m_judgedTime);
    m_timer->async_wait([weak = weak_from_this(), timer = m_timer](boost::system::error_code ec) {
        if (const auto self = weak.lock(); self && !ec)
            self->judge();
    });
}

void PaceWatch::judge()
{
    {
        // Under the lock, so that the end comes back only after the step aside.
        const std::lock_guard lock(m_mutex);
        if (m_ended)
            return;
        // A file that starts over holds less than before: it is behind too.
        const bool behind = m_written < m_judgedFrom + m_judgedBytes;
        m_judgedFrom = m_written;
        m_aside = behind && m_line->stepAside();
        if (!m_aside)
            return waitToJudge();
    }
    if (m_onBehind)
        m_onBehind();
}

} // namespace corvane::downloader
