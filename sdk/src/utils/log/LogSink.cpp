#include "log/LogSink.h"

#include <utility>

namespace corvane::detail {

LogSink::LogSink(std::FILE* stream)
    : LogSink([stream](std::string_view lines) {
          std::fwrite(lines.data(), 1, lines.size(), stream);
          std::fflush(stream);
      })
{}

LogSink::LogSink(Writer writer) : m_writer(std::move(writer)), m_thread([this] { feed(); }) {}

LogSink::~LogSink()
{
    {
        const std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_changed.notify_all();
    m_thread.join();
}

void LogSink::push(std::string_view line)
{
    {
        const std::lock_guard lock(m_mutex);
        m_queued += line;
        m_pushedBytes += line.size();
    }
    m_changed.notify_all();
}

void LogSink::flush()
{
    std::unique_lock lock(m_mutex);
    m_changed.wait(lock, [this, goal = m_pushedBytes] { return m_writtenBytes >= goal; });
}

void LogSink::feed()
{
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_changed.wait(lock, [this] { return m_stopping || !m_queued.empty(); });
        if (m_queued.empty())
            return;

        const std::string lines = std::exchange(m_queued, {});
        lock.unlock();
        m_writer(lines);
        lock.lock();
        m_writtenBytes += lines.size();
        m_changed.notify_all();
    }
}

} // namespace corvane::detail
