/*
 * Runs the work handed to it one piece at a time on a single detached thread, and lets other
 * threads wait until none is left. One mutex guards the queue and the count, and one condition
 * variable serves both the worker and the waiters, so a change wakes them all and each tests its
 * own condition.
 */
#include "context/LibraryCloser.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

namespace corvane::dravelin {
namespace {

/// The releases not yet done. Never destroyed: a thread that waits for the disk cannot be joined at the exit.
struct Releases
{
    std::mutex mutex;
    std::condition_variable changed;
    std::deque<std::function<void()>> waiting;
    /// Counts the release in progress too.
    std::size_t undone = 0;

    void run()
    {
        for (;;) {
            std::function<void()> next;
            {
                std::unique_lock lock(mutex);
                changed.wait(lock, [this] { return !waiting.empty(); });
                next = std::move(waiting.front());
                waiting.pop_front();
            }
            // Run without the lock, so that others can hand over work or wait meanwhile.
            next();
            // Destroys what the function captured before the count falls, since that may be the
            // last hold on a library, and a waiter must not be told that it is closed too early.
            next = nullptr;
            const std::lock_guard lock(mutex);
            --undone;
            changed.notify_all();
        }
    }
};

Releases& releases()
{
    static Releases* const all = [] {
        auto* made = new Releases;
        std::thread([made] { made->run(); }).detach();
        return made;
    }();
    return *all;
}

} // namespace

void LibraryCloser::release(std::function<void()> release)
{
    Releases& all = releases();
    const std::lock_guard lock(all.mutex);
    all.waiting.push_back(std::move(release));
    ++all.undone;
    all.changed.notify_all();
}

bool LibraryCloser::waitForReleases(std::chrono::milliseconds limit)
{
    Releases& all = releases();
    std::unique_lock lock(all.mutex);
    return all.changed.wait_for(lock, limit, [&] { return all.undone == 0; });
}

bool LibraryCloser::waitForReleases(const std::function<bool()>& givenUp)
{
    Releases& all = releases();
    std::unique_lock lock(all.mutex);
    // `givenUp` is called with the mutex held, so it must not call the closer itself.
    all.changed.wait(lock, [&] { return all.undone == 0 || givenUp(); });
    return all.undone == 0;
}

void LibraryCloser::wake()
{
    Releases& all = releases();
    // With the lock taken, the notice cannot fall between a waiter's test and its sleep. What
    // `givenUp` reads must be changed before this call.
    const std::lock_guard lock(all.mutex);
    all.changed.notify_all();
}

} // namespace corvane::dravelin
