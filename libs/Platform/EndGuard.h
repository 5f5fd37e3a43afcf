#pragma once

#include <chrono>

namespace Platform {

/// The one bound of the program's end. However an end begins (Quit, the window closed, SIGTERM, SIGHUP, SIGINT, the
/// display lost), the process is gone `bound` later: the end's waits share a deadline of their own, but a thread that
/// a disk or a peer holds, such as the window's thread waiting for a lock that a held thread keeps, never gets to
/// them. Past the bound the process ends at once, with the exit code that the end was to give, or by the signal that
/// began it, without waiting for the held threads: whatever the program has committed is in its files' journals for
/// the next start, and what was still held was never committed. The process is gone as soon as each of its threads has
/// ended, however little of the processor a busy machine gives the least of them: the memory and the files are freed
/// afterwards, by a process of the guard's.
///
/// A thread of its own waits for the end's beginning, and then for the bound: it takes no lock that the program holds,
/// and touches no file. One guard a process.
class EndGuard
{
public:
    /// Starts the guard's thread. Call it once, early in `main`, before the end can begin. Later calls change nothing.
    static void arm(std::chrono::milliseconds bound);

    /// The end has begun now: `bound` from now the process ends with `exitCode`, unless it has ended by then. Later
    /// calls change neither the time nor the code. Any thread; nothing happens without `arm`.
    static void begin(int exitCode);
    /// As `begin`, from the handler of an end signal, which the process then ends by: safe in a signal handler.
    static void beginOnSignal(int signal) noexcept;

    /// Whether the end has begun.
    static bool hasBegun();
};

} // namespace Platform
