#include "HeldSyncs.h"

#include "Wait.h"

#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <condition_variable>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>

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
    std::vector<std::string> files;
};

Gate& gate()
{
    // Never destroyed: a sync may come while static objects are destroyed.
    static auto* const value = new Gate;
    return *value;
}

/// Whether the thread sleeps, waiting for something that has not come, rather than running or waiting for the disk; a
/// thread that has gone sleeps too.
bool asleep(pid_t thread)
{
    std::string stat;
    std::getline(std::ifstream("/proc/self/task/" + std::to_string(thread) + "/stat"), stat);
    // The state follows the thread's name, which is in brackets and may hold blanks and brackets itself.
    const std::size_t nameEnd = stat.rfind(')');
    return nameEnd == std::string::npos || stat.substr(nameEnd + 2, 1) == "S";
}

/// Only the C library, the C++ library and the kernel are used here: the rest is gone.
void letTheHeldSyncsGo()
{
    std::vector<pid_t> threads;
    {
        const std::lock_guard lock(gate().mutex);
        if (!gate().holding)
            return;
        threads = gate().threads;
        gate().holding = false;
        ++gate().releases;
        gate().opened.notify_all();
    }
    const auto settled = [&] {
        const std::lock_guard lock(gate().mutex);
        return gate().held == 0 && std::ranges::all_of(threads, asleep);
    };
    constexpr auto poll = std::chrono::milliseconds(5);
    for (auto waited = std::chrono::milliseconds(0); waited < patience; waited += poll) {
        if (settled()) {
            constexpr char line[] = "settled\n";
            (void)!::write(STDOUT_FILENO, line, std::strlen(line));
            return;
        }
        std::this_thread::sleep_for(poll);
    }
}

} // namespace

HeldSyncs::HeldSyncs()
{
    if (!detail::syncsPassThisWay())
        throw std::logic_error("the syncs do not pass through the functions that would hold them");
    const std::lock_guard lock(gate().mutex);
    gate().holding = true;
    gate().threads.clear();
    gate().files.clear();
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

std::vector<std::string> HeldSyncs::heldFiles() const
{
    const std::lock_guard lock(gate().mutex);
    return gate().files;
}

void HeldSyncs::letGoAfterTheExit()
{
    std::atexit(letTheHeldSyncsGo);
}

void HeldSyncs::letGoAfterTheExitIfAsked()
{
    if (std::getenv(letGoAfterTheExitVariable))
        letGoAfterTheExit();
}

void detail::waitWhileSyncsAreHeld(int descriptor)
{
    const auto thread = static_cast<pid_t>(syscall(SYS_gettid));
    if (thread == getpid())
        return;
    std::error_code error;
    const std::filesystem::path file =
        std::filesystem::read_symlink("/proc/self/fd/" + std::to_string(descriptor), error);
    std::unique_lock lock(gate().mutex);
    if (gate().holding && std::ranges::find(gate().threads, thread) == gate().threads.end())
        gate().threads.push_back(thread);
    if (gate().holding && !error)
        gate().files.push_back(file.string());
    ++gate().held;
    const std::uint64_t releasesBefore = gate().releases;
    gate().opened.wait(lock, [&] { return !gate().holding || gate().releases != releasesBefore; });
    --gate().held;
}

} // namespace support
