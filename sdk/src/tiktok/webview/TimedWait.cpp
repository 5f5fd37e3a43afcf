#include <corvane/tiktok/webview/TimedWait.h>

#include <corvane/utils/Logger.h>

namespace corvane::tiktokreceiver::Utils {

namespace {

using Timer = boost::asio::system_timer;

/// The timer's own arithmetic saturates, but the conversion to its unit would not.
Timer::duration toTimerDuration(std::chrono::milliseconds duration)
{
    constexpr auto longest = std::chrono::floor<std::chrono::milliseconds>(Timer::duration::max());
    return std::clamp(duration, -longest, longest);
}

bool hasRunOut(const std::weak_ptr<Timer>& weakTimer, const boost::system::error_code& error)
{
    const Logger log("Utils");
    if (error) {
        log.warning("asyncWaitAndCheckExpiration: Error while waiting timer (%1%, %2%)", error, error.message());
        return false;
    }
    const auto timer = weakTimer.lock();
    if (!timer || timer->expiry() == Timer::time_point::min()) {
        log.warning("asyncWaitAndCheckExpiration: Timer expired abnormally (%1%, %2%)", error, error.message());
        return false;
    }
    return true;
}

} // namespace

void asyncWaitAndCheckExpiration(const std::weak_ptr<Timer>& timer, std::chrono::milliseconds duration,
                                 OnTimerExpired callback)
{
    const auto lockedTimer = timer.lock();
    if (!lockedTimer)
        throw std::runtime_error("Utils::asyncWaitAndCheckExpiration: timer is nullptr");
    if (!callback)
        throw std::runtime_error("Utils::asyncWaitAndCheckExpiration: OnTimerExpired handler is nullptr");

    lockedTimer->expires_after(toTimerDuration(duration));
    lockedTimer->async_wait([timer, callback = std::move(callback)](const boost::system::error_code& error) {
        callback(hasRunOut(timer, error));
    });
}

} // namespace corvane::tiktokreceiver::Utils
