#pragma once

#include <chrono>
#include <functional>

namespace support {

/// Long enough for a loaded machine; only a failing test ever waits it out.
inline constexpr std::chrono::milliseconds patience = std::chrono::seconds(60);
/// For a run over a thousand posts, which alone takes half a minute and on a loaded machine several times as long.
inline constexpr std::chrono::milliseconds largeRunPatience = 3 * patience;

/// Polls `condition` until it holds. False if it still does not after `timeout`.
/// In a Qt test program the main thread's events are delivered meanwhile.
[[nodiscard]] bool waitUntil(const std::function<bool()>& condition, std::chrono::milliseconds timeout = patience);

/// Sets what `waitUntil` does between two polls on the calling thread, besides sleeping.
void setIdleWork(std::function<void()> work);

} // namespace support
