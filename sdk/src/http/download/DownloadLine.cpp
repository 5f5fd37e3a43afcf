#include "download/DownloadLine.h"

#include <corvane/http/download/HttpDownloaderQueue.h>

#include <algorithm>

namespace corvane::downloader {

DownloadLine::DownloadLine(http_downloader_queue& queue) : m_queue(&queue) {}

void DownloadLine::setLimit(std::int64_t count)
{
    const std::lock_guard lock(m_mutex);
    m_limit = count;
    apply();
}

void DownloadLine::arrive()
{
    const std::lock_guard lock(m_mutex);
    ++m_waiting;
    // The file queued would wait for a slow one: that one takes its turn later.
    if (!m_holders.empty()) {
        setAside(m_holders.front());
        m_holders.erase(m_holders.begin());
    }
}

void DownloadLine::depart()
{
    const std::lock_guard lock(m_mutex);
    --m_waiting;
}

DownloadLine::Way DownloadLine::giveWay(std::uint64_t id, bool mayBeSetAside,
                                        const std::shared_ptr<std::atomic<bool>>& setAside)
{
    const std::lock_guard lock(m_mutex);
    forget(id);
    if (!m_queue)
        return Way::InLine;
    if (m_beside < mostBeside) {
        ++m_beside;
        ++m_behindInARow;
        apply();
        return Way::Beside;
    }
    if (!mayBeSetAside || id == 0)
        return Way::InLine;
    if (m_waiting > 0) {
        this->setAside({id, setAside});
        return Way::SetAside;
    }
    m_holders.push_back({id, setAside});
    return Way::HoldsUntilAnotherComes;
}

void DownloadLine::keepsPlace(std::uint64_t id)
{
    const std::lock_guard lock(m_mutex);
    forget(id);
}

void DownloadLine::keptPace(std::uint64_t id)
{
    const std::lock_guard lock(m_mutex);
    forget(id);
    m_behindInARow = 0;
}

std::chrono::milliseconds DownloadLine::firstJudgement(std::chrono::milliseconds share, std::chrono::milliseconds least)
{
    const std::lock_guard lock(m_mutex);
    std::chrono::milliseconds time = share;
    for (int halved = 0; halved < m_behindInARow && time > least; ++halved)
        time = std::max(time / 2, least);
    return time;
}

void DownloadLine::comeBack()
{
    const std::lock_guard lock(m_mutex);
    --m_beside;
    apply();
}

void DownloadLine::close()
{
    const std::lock_guard lock(m_mutex);
    m_queue = nullptr;
}

void DownloadLine::apply()
{
    // A queue held at 0 stays held, and one without a limit has no need of room.
    if (m_queue)
        m_queue->setMaxActiveCount(m_limit > 0 ? m_limit + m_beside : m_limit);
}

void DownloadLine::forget(std::uint64_t id)
{
    std::erase_if(m_holders, [id](const Holder& holder) { return holder.id == id; });
}

void DownloadLine::setAside(const Holder& file)
{
    if (!m_queue)
        return;
    ++m_behindInARow;
    // Marked first: the cancellation that it reports is told to its owner as the file set aside.
    file.setAside->store(true);
    m_queue->cancel(file.id);
}

} // namespace corvane::downloader
