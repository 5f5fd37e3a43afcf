#include "HeldSyncs.h"

#include "Wait.h"

#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <stdexcept>

namespace support {
namespace {

struct Gate
{
    std::mutex mutex;
    std::condition_variable opened;
    bool holding = false;
    /// Counts the releases, so that a sync let go passes even where the disk is held again before its thread has run.
    std::uint64_t releases = 0;
    int held = 0;
    std::vector<pid_t> threads;
};

Gate& gate()
{
    // Never destroyed: a sync may come while static objects are destroyed.
    static auto* const value = new Gate;
    return *value;
}

} // namespace

HeldSyncs::HeldSyncs()
{
    if (!detail::syncsPassThisWay())
        throw std::logic_error("the syncs do not pass through the functions that would hold them");
    const std::lock_guard lock(gate().mutex);
    gate().holding = true;
    gate().threads.clear();
}

HeldSyncs::~HeldSyncs()
{
    release();
}

void HeldSyncs::release()
{
    const std::lock_guard lock(gate().mutex);
    gate().holding = false;
    ++gate().releases;
    gate().opened.notify_all();
}

int HeldSyncs::held() const
{
    const std::lock_guard lock(gate().mutex);
    return gate().held;
}

std::vector<pid_t> HeldSyncs::heldThreads() const
{
    const std::lock_guard lock(gate().mutex);
    return gate().threads;
}

bool HeldSyncs::returnsWhileHeld(const std::function<void()>& work)
{
    return returnsInTime(work, [this] { release(); });
}

void detail::waitWhileSyncsAreHeld()
{
    const auto thread = static_cast<pid_t>(syscall(SYS_gettid));
    if (thread == getpid())
        return;
    std::unique_lock lock(gate().mutex);
    if (gate().holding && std::ranges::find(gate().threads, thread) == gate().threads.end())
        gate().threads.push_back(thread);
    ++gate().held;
    const std::uint64_t releasesBefore = gate().releases;
    gate().opened.wait(lock, [&] { return !gate().holding || gate().releases != releasesBefore; });
    --gate().held;
}

} // namespace support
