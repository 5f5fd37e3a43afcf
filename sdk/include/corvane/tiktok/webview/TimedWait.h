#pragma once

#include <boost/asio/system_timer.hpp>

#include <chrono>
#include <functional>
#include <memory>

namespace corvane::tiktokreceiver {

/// Receives true if the wait ran out, and false if it was ended in any other way.
using OnTimerExpired = std::function<void(bool)>;

namespace Utils {

/// Waits on the timer without keeping it alive, ending any earlier wait on it. The owner stops a wait,
/// even one that has run out but is not yet reported, by setting the expiry to the clock's smallest
/// time point. Throws `std::runtime_error` if the timer is gone or the callback is empty.
void asyncWaitAndCheckExpiration(const std::weak_ptr<boost::asio::system_timer>& timer,
                                 std::chrono::milliseconds duration, OnTimerExpired callback);

} // namespace Utils
} // namespace corvane::tiktokreceiver
