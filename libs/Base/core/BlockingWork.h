#pragma once

#include <functional>

namespace Base {

/// Runs work that may wait for a disk or a peer off the window's thread, on threads of its own. Qt's global pool
/// would do the same, but the application object waits for it without a bound as it goes, so that a disk that has
/// stopped answering keeps the program from ending for good. The end waits for these threads only for what remains
/// of `EndDeadline`, and drops the work still queued then: so only work that may be given up runs here, whose owner
/// does it again at a later start, and which touches nothing that the exit destroys. Any thread may call it.
class BlockingWork
{
public:
    static void start(std::function<void()> work);
};

} // namespace Base
