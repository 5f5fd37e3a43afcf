#pragma once

#include <chrono>

namespace corvane {

/// The moment `delay` from now: now itself for a negative delay, the clock's last moment if the sum would overflow.
template <class Duration>
std::chrono::steady_clock::time_point deadlineAfter(Duration delay)
{
    using TimePoint = std::chrono::steady_clock::time_point;
    const TimePoint now = std::chrono::steady_clock::now();
    if (delay <= Duration::zero())
        return now;
    if (delay >= std::chrono::duration_cast<Duration>(TimePoint::max() - now))
        return TimePoint::max();
    return now + delay;
}

} // namespace corvane
