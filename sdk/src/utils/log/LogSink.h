#pragma once

#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

namespace corvane::detail {

/// Writes lines to a stream on a thread of its own, so that no caller waits for a disk or a terminal.
/// Its queue has no limit, and the destructor writes what is left in it.
class LogSink
{
public:
    /// Called on the sink's thread with lines that end in a line break.
    using Writer = std::function<void(std::string_view lines)>;

    /// The stream must outlive the sink.
    explicit LogSink(std::FILE* stream);
    explicit LogSink(Writer writer);
    ~LogSink();

    void push(std::string_view line);

    /// Waits until the lines pushed so far have been written.
    void flush();

private:
    void feed();

    const Writer m_writer;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::string m_queued;
    std::uint64_t m_pushedBytes = 0;
    std::uint64_t m_writtenBytes = 0;
    bool m_stopping = false;
    std::thread m_thread;
};

} // namespace corvane::detail
