#include "Throttle.h"

#include <signal.h>

namespace support {
namespace {

/// Long enough for the process to answer a question or two that waited meanwhile.
constexpr auto runningTime = std::chrono::milliseconds(50);

} // namespace

Throttle::Throttle(pid_t process, std::chrono::milliseconds period)
    : m_process(process), m_period(period), m_thread([this] { run(); })
{}

Throttle::~Throttle()
{
    {
        const std::lock_guard lock(m_mutex);
        m_stopped = true;
    }
    m_stopping.notify_all();
    m_thread.join();
}

void Throttle::run()
{
    std::unique_lock lock(m_mutex);
    for (;;) {
        ::kill(m_process, SIGSTOP);
        if (m_stopping.wait_for(lock, m_period - runningTime, [this] { return m_stopped; }))
            break;
        ::kill(m_process, SIGCONT);
        if (m_stopping.wait_for(lock, runningTime, [this] { return m_stopped; }))
            break;
    }
    ::kill(m_process, SIGCONT);
}

} // namespace support
