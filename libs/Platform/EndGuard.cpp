#include <Platform/EndGuard.h>

#include <Platform/EndSignals.h>

#include <atomic>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <thread>

#include <fcntl.h>
#include <poll.h>
#include <sched.h>
#include <sys/syscall.h>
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

/// The keeper's own stack; it needs little.
constexpr std::size_t keeperStackSize = 64 * 1024;
/// How long the keeper waits for the program to be gone, so that it never keeps the program's files open for good.
constexpr int keeperPatienceMs = 10'000;

int keepUntilGone(void* program)
{
    sigset_t all;
    sigfillset(&all);
    sigprocmask(SIG_SETMASK, &all, nullptr);
    pollfd gone{.fd = int(reinterpret_cast<std::intptr_t>(program)), .events = POLLIN, .revents = 0};
    poll(&gone, 1, keeperPatienceMs);
    _exit(EXIT_SUCCESS);
}

/// The last of the process's threads to end frees its memory and closes its files, the longest steps of an exit. A
/// library's thread of the least priority, such as the one that writes Mesa's cache of shaders, gets no time while the
/// processor is busy, and so ends last, a second or more after the others, and the process only with it. A keeper, a
/// process that shares the memory and the files, lives on until every thread of the program has gone and then frees
/// them, at an ordinary priority: the thread that ends last has next to nothing left to do.
void keepMemoryAndFilesPastTheEnd()
{
    // The C library's own call lacks the C linkage in C++.
    const int program = int(syscall(SYS_pidfd_open, getpid(), 0));
    if (program < 0)
        return;
    alignas(16) static char stack[keeperStackSize];
    clone(keepUntilGone, stack + sizeof stack, CLONE_VM | CLONE_FILES | SIGCHLD,
          reinterpret_cast<void*>(std::intptr_t(program)));
}

[[noreturn]] void endNow()
{
    keepMemoryAndFilesPastTheEnd();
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
