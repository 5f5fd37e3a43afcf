#pragma once

#include <chrono>

/// The last bound of the program's end, for what no wait of its own can bound: a main thread that waits for the
/// display, paused or hung, in a paint or in a window's teardown, never comes back to the end, nor to the desktop's
/// signal that asks for one.
///
/// A thread of its own waits from the start until the guard is armed, by the end's beginning or by an end signal, and
/// ends the process `bound` after that if it still runs, however its threads stand: by the signal, as the signal's
/// default action would, or with the exit code of the end. What the threads held then stays as their owners keep it
/// for the next start, the library's committed writes in its journal.
namespace Platform::EndGuard {

/// Starts the guard's thread. Call once, on the main thread, before the first end signal can come.
void start(std::chrono::milliseconds bound);

/// The end has begun: by `signal`, or by the program itself where `signal` is 0, to exit with `exitCode`. Only the
/// first call counts. Safe to call from a signal handler; does nothing before `start`.
void arm(int signal, int exitCode = 0);

} // namespace Platform::EndGuard
