#include "HeldSyncs.h"

#include "Wait.h"

#include <sys/syscall.h>
#include <unistd.h>

#include <condition_variable>
#include <mutex>
#include <stdexcept>

namespace support {
namespace {

struct Gate
{
    std::mutex mutex;
    std::condition_variable opened;
    bool holding = false;
    int held = 0;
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
}

HeldSyncs::~HeldSyncs()
{
    release();
}

void HeldSyncs::release()
{
    const std::lock_guard lock(gate().mutex);
    gate().holding = false;
    gate().opened.notify_all();
}

int HeldSyncs::held() const
{
    const std::lock_guard lock(gate().mutex);
    return gate().held;
}

bool HeldSyncs::returnsWhileHeld(const std::function<void()>& work)
{
    return returnsInTime(work, [this] { release(); });
}

void detail::waitWhileSyncsAreHeld()
{
    if (syscall(SYS_gettid) == getpid())
        return;
    std::unique_lock lock(gate().mutex);
    ++gate().held;
    gate().opened.wait(lock, [] { return !gate().holding; });
    --gate().held;
}

} // namespace support
