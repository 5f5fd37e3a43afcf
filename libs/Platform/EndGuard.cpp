#include <Platform/EndGuard.h>
#include <Platform/EndSignals.h>

#include <atomic>
#include <thread>

#include <semaphore.h>
#include <unistd.h>

namespace Platform::EndGuard {
namespace {

/// Posted once, by the first `arm`: a semaphore's post is one of the few calls that a signal handler may make.
sem_t armed;
std::atomic<bool> started = false;
std::atomic<bool> armedOnce = false;
std::atomic<int> endSignal = 0;
std::atomic<int> endCode = 0;

} // namespace

void start(std::chrono::milliseconds bound)
{
    if (started.exchange(true) || sem_init(&armed, 0, 0) != 0)
        return;
    // Never joined: it waits for good where the program never ends, and ends the process itself otherwise.
    std::thread([bound] {
        while (sem_wait(&armed) != 0) {
        }
        std::this_thread::sleep_for(bound);
        // Straight to the standard error: the log's writer may be among what holds the end.
        constexpr char told[] = "The end did not come within its bound: the program ends without waiting for it\n";
        [[maybe_unused]] const ssize_t written = write(STDERR_FILENO, told, sizeof told - 1);
        EndSignals::endBy(endSignal);
        _exit(endCode);
    }).detach();
}

void arm(int signal, int exitCode)
{
    if (!started || armedOnce.exchange(true))
        return;
    endSignal = signal;
    endCode = exitCode;
    sem_post(&armed);
}

} // namespace Platform::EndGuard
