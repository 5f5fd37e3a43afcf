#pragma once

#include <chrono>
#include <functional>

namespace corvane::dravelin {

/// Lets go of the libraries of ended contexts on a thread of its own, one after another in the order handed over, and
/// does there the other work of a library that waits long for the disk, such as the removal of thousands of rows:
/// work handed over before a library's release is done before it. Closing a database writes its journal back into
/// the file and waits for the disk, which the GUI thread, from which contexts end, must not wait for. Any thread may
/// call it.
class LibraryCloser
{
public:
    /// Runs `release` on the closer's thread, after every release handed over before it.
    static void release(std::function<void()> release);
    /// Waits up to `limit` for the releases handed over so far; false if one is still going on by then.
    static bool waitForReleases(std::chrono::milliseconds limit);
    /// Waits for them for as long as they take, or until `givenUp` holds, which is asked again as each release ends and
    /// at each `wake`; false if it was given up.
    static bool waitForReleases(const std::function<bool()>& givenUp);
    /// Has the waiters ask whether they give up.
    static void wake();
};

} // namespace corvane::dravelin
