#pragma once

#include <functional>
#include <string>
#include <vector>

#include <sys/types.h>

namespace support {

/// Holds every disk sync (`fsync`, `fdatasync`) of the process's threads but the main one, as a disk that has stopped
/// answering, until it goes; the main thread's syncs pass, so that a wait for the disk there holds the test up rather
/// than the other way round. Works through the same functions put in front of the C library's as `MainThreadSyncs`.
class HeldSyncs
{
public:
    HeldSyncs();
    /// Lets the held syncs go on.
    ~HeldSyncs();
    /// Lets the held syncs go on, and those that come later: from any thread, such as a watch that frees a test
    /// whose main thread waits for the disk.
    void release();
    HeldSyncs(const HeldSyncs&) = delete;
    HeldSyncs& operator=(const HeldSyncs&) = delete;

    /// How many syncs are held now.
    int held() const;
    /// The threads, by the kernel's numbers, whose syncs it has held.
    std::vector<pid_t> heldThreads() const;
    /// The paths of the files whose syncs it has held.
    std::vector<std::string> heldFiles() const;

    /// Runs `work` on the calling thread while the syncs are held; false if it has not returned within the patience
    /// of the tests, when the syncs are let go, so that a test whose work waits for the disk ends instead of waiting
    /// on.
    bool returnsWhileHeld(const std::function<void()>& work);

    /// As a disk that answers again just as the process ends, once its end has given up on the syncs held: last of
    /// the exit's cleanup, when the static objects of the program and of Qt are gone, lets the held syncs go on, and
    /// waits until each thread that made one has gone to sleep again, or the process has died of what the thread
    /// touched. Writes "settled" to standard output once they sleep. Call it first in `main`, before anything of Qt
    /// is made, so that it runs after all of it is destroyed.
    static void letGoAfterTheExit();
    /// Calls `letGoAfterTheExit` where the variable `letGoAfterTheExitVariable` is set, for a test program that a test
    /// starts again as a child.
    static void letGoAfterTheExitIfAsked();
    static constexpr char letGoAfterTheExitVariable[] = "SUPPORT_LET_HELD_SYNCS_GO_AFTER_THE_EXIT";
};

namespace detail {
/// Called by each sync of `descriptor` before it is made: returns once no `HeldSyncs` holds it.
void waitWhileSyncsAreHeld(int descriptor);
/// Defined beside the functions put in front of the C library's, so that a program that holds syncs has them.
bool syncsPassThisWay();
} // namespace detail

} // namespace support
