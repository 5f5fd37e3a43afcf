#pragma once

#include <sys/types.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace support {

/// Lets a peer's process run for only a sliver of each `period`, stopped as with SIGSTOP the rest of the time, for as
/// long as the object lives: a daemon on a loaded desktop, which answers every question, each late. The process runs
/// on once the object goes.
class Throttle
{
public:
    explicit Throttle(pid_t process, std::chrono::milliseconds period = std::chrono::seconds(2));
    ~Throttle();
    Throttle(const Throttle&) = delete;
    Throttle& operator=(const Throttle&) = delete;

private:
    void run();

    const pid_t m_process;
    const std::chrono::milliseconds m_period;
    std::mutex m_mutex;
    std::condition_variable m_stopping;
    bool m_stopped = false;
    std::thread m_thread;
};

} // namespace support
