/*
 * Polls on the calling thread, against one fixed deadline in waitUntil, or a deadline renewed at
 * each change of progress in waitWhileProgressing. returnsInTime instead blocks in the work while
 * a second thread keeps the time.
 */
#include "Wait.h"

#include <atomic>
#include <future>
#include <thread>

namespace support {
namespace {

constexpr std::chrono::milliseconds pollInterval{5};

// One for each thread, so work set on one thread is not run by waits on another.
thread_local std::function<void()> idleWork;

} // namespace

bool waitUntil(const std::function<bool()>& condition, std::chrono::milliseconds timeout)
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    // Tested before the clock, so a condition that already holds succeeds even with a zero
    // timeout.
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(pollInterval);
        if (idleWork)
            idleWork();
    }
    return true;
}

bool waitWhileProgressing(const std::function<bool()>& condition, const std::function<std::size_t()>& progress,
                          std::chrono::milliseconds stall)
{
    for (std::size_t reached = progress();;) {
        if (!waitUntil([&] { return condition() || progress() != reached; }, stall))
            return false;
        if (condition())
            return true;
        reached = progress();
    }
}

void setIdleWork(std::function<void()> work)
{
    idleWork = std::move(work);
}

bool returnsInTime(const std::function<void()>& work, const std::function<void()>& free)
{
    std::promise<void> returned;
    std::atomic<bool> late = false;
    std::thread watch([&, done = returned.get_future()] {
        if (done.wait_for(patience) != std::future_status::ready) {
            late = true;
            free();
        }
    });
    work();
    // Wakes the watching thread at once; without it, the join would last the full patience.
    returned.set_value();
    watch.join();
    return !late;
}

} // namespace support
