#pragma once

#include <QElapsedTimer>
#include <QTimer>

#include <algorithm>
#include <chrono>

namespace support {

/// How late a timer of the calling thread fires at worst, for as long as the object lives: the longest time that the
/// thread's event loop was held up. Readable on that thread.
class TimerLateness
{
public:
    TimerLateness()
    {
        m_timer.setTimerType(Qt::PreciseTimer);
        m_timer.setInterval(interval);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            m_longest = std::max(m_longest, std::chrono::milliseconds(m_sinceLast.restart()) - interval);
        });
        m_sinceLast.start();
        m_timer.start();
    }

    std::chrono::milliseconds longest() const
    {
        // The timer may not have fired since a stall that is still going on.
        return std::max(m_longest, std::chrono::milliseconds(m_sinceLast.elapsed()) - interval);
    }

    double longestSeconds() const { return std::chrono::duration<double>(longest()).count(); }

private:
    static constexpr std::chrono::milliseconds interval{10};

    QTimer m_timer;
    QElapsedTimer m_sinceLast;
    std::chrono::milliseconds m_longest{0};
};

} // namespace support
