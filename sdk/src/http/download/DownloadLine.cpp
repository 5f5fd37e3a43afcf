#include "download/DownloadLine.h"

#include <corvane/http/download/HttpDownloaderQueue.h>

namespace corvane::downloader {

DownloadLine::DownloadLine(http_downloader_queue& queue) : m_queue(&queue) {}

void DownloadLine::setLimit(std::int64_t count)
{
    const std::lock_guard lock(m_mutex);
    m_limit = count;
    apply();
}

bool DownloadLine::stepAside()
{
    const std::lock_guard lock(m_mutex);
    if (!m_queue || m_beside >= mostBeside)
        return false;
    ++m_beside;
    apply();
    return true;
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

} // namespace corvane::downloader
