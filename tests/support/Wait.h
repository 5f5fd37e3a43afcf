#pragma once

#include <chrono>
#include <cstddef>
#include <functional>

namespace support {

/// Long enough for a loaded machine; only a failing test ever waits it out.
inline constexpr std::chrono::milliseconds patience = std::chrono::seconds(60);

/// Polls `condition` until it holds. False if it still does not after `timeout`.
/// In a Qt test program the main thread's events are delivered meanwhile.
[[nodiscard]] bool waitUntil(const std::function<bool()>& condition, std::chrono::milliseconds timeout = patience);

/// Polls `condition` until it holds, for as long as `progress` keeps growing: false once it has stood still for
/// `stall`. For a run over a thousand posts, which takes half a minute on an idle machine and many times as long on a
/// loaded one: a run that goes on is waited for however long it takes, and only one that stops is a failure.
[[nodiscard]] bool waitWhileProgressing(const std::function<bool()>& condition,
                                        const std::function<std::size_t()>& progress,
                                        std::chrono::milliseconds stall = patience);

/// Runs `work` on the calling thread; false if it has not returned within the patience of the tests, when `free` is
/// called from another thread to let it go on, such as a held disk let go, so that a test whose work waits ends
/// instead of waiting for good.
[[nodiscard]] bool returnsInTime(const std::function<void()>& work, const std::function<void()>& free);

/// Sets what `waitUntil` does between two polls on the calling thread, besides sleeping.
void setIdleWork(std::function<void()> work);

} // namespace support
