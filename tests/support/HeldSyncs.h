#pragma once

#include <functional>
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

    /// Runs `work` on the calling thread while the syncs are held; false if it has not returned within the patience
    /// of the tests, when the syncs are let go, so that a test whose work waits for the disk ends instead of waiting
    /// on.
    bool returnsWhileHeld(const std::function<void()>& work);
};

namespace detail {
/// Called by each sync before it is made: returns once no `HeldSyncs` holds it.
void waitWhileSyncsAreHeld();
/// Defined beside the functions put in front of the C library's, so that a program that holds syncs has them.
bool syncsPassThisWay();
} // namespace detail

} // namespace support
