#include <Base/core/EndDeadline.h>

#include <algorithm>
#include <atomic>

namespace Base {
namespace {

using Clock = std::chrono::steady_clock;

/// The deadline's time since the clock's epoch; zero until the end begins.
std::atomic<Clock::rep> deadline{0};

/// What remains of the deadline, less `kept` at its end.
std::chrono::milliseconds remainingBefore(std::chrono::milliseconds kept, std::chrono::milliseconds limit)
{
    const Clock::rep set = deadline.load();
    if (set == 0)
        return limit;
    const auto left =
        std::chrono::ceil<std::chrono::milliseconds>(Clock::time_point(Clock::duration(set)) - kept - Clock::now());
    return std::clamp(left, std::chrono::milliseconds::zero(), limit);
}

} // namespace

void EndDeadline::begin()
{
    Clock::rep unset = 0;
    deadline.compare_exchange_strong(unset, (Clock::now() + length).time_since_epoch().count());
}

bool EndDeadline::hasBegun()
{
    return deadline.load() != 0;
}

std::chrono::milliseconds EndDeadline::remaining(std::chrono::milliseconds limit)
{
    return remainingBefore(lastShare, limit);
}

std::chrono::milliseconds EndDeadline::remainingOfTheLast(std::chrono::milliseconds limit)
{
    return remainingBefore(std::chrono::milliseconds::zero(), limit);
}

} // namespace Base
