#pragma once

#include <chrono>
#include <functional>

namespace corvane {

/// Runs `work` on a thread of its own and waits up to `limit` for it: for an end that must not wait for good on work
/// that the disk or a peer may hold. True if the work ended in time: the thread has then gone, with everything that
/// `work` held, so nothing of it can outlive the caller's next step, such as the exit of the process. False if it has
/// not: the thread goes on alone, and lets go of what `work` holds when the work ends. Any thread may call it.
bool runWithin(std::function<void()> work, std::chrono::milliseconds limit);

} // namespace corvane
