#include <Platform/EndGuard.h>

#include <Platform/EndSignals.h>

#include <atomic>
#include <csignal>
#include <cstring>
#include <thread>

#include <fcntl.h>
#include <unistd.h>

namespace Platform {
namespace {

/// Written once by whoever begins the end, read by the guard's thread.
int wakeUp[2] = {-1, -1};
std::atomic<bool> begun = false;
std::atomic<int> endCode = 0;
std::atomic<int> endSignal = 0;

void say(const char* text)
{
    [[maybe_unused]] const ssize_t written = write(STDERR_FILENO, text, std::strlen(text));
}

[[noreturn]] void endNow()
{
    say("The end has waited as long as it may: the program ends without the threads that still wait for a disk or a "
        "peer\n");
    if (const int signal = endSignal.load()) {
        EndSignals::endBy(signal);
        // Should the signal be blocked where it went, the code tells of it as a shell would.
        constexpr int signalExitBase = 128;
        _exit(signalExitBase + signal);
    }
    _exit(endCode.load());
}

void guard(std::chrono::milliseconds bound)
{
    char byte = 0;
    while (read(wakeUp[0], &byte, 1) != 1) {
        if (errno != EINTR)
            return;
    }
    std::this_thread::sleep_for(bound);
    endNow();
}

/// Wakes the guard once; safe in a signal handler.
void wake()
{
    if (begun.exchange(true))
        return;
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = write(wakeUp[1], &byte, 1);
}

} // namespace

void EndGuard::arm(std::chrono::milliseconds bound)
{
    if (wakeUp[0] >= 0 || pipe2(wakeUp, O_CLOEXEC) != 0)
        return;
    std::thread(guard, bound).detach();
}

void EndGuard::begin(int exitCode)
{
    if (!begun.load())
        endCode = exitCode;
    wake();
}

void EndGuard::beginOnSignal(int signal) noexcept
{
    const int savedErrno = errno;
    int none = 0;
    endSignal.compare_exchange_strong(none, signal);
    wake();
    errno = savedErrno;
}

bool EndGuard::hasBegun()
{
    return begun.load();
}

} // namespace Platform
