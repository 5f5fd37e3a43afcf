#pragma once

#include <optional>

#include <sys/types.h>

// What /proc tells of a process and of the helper processes that it has started, such as the web engine's: memory
// that moves from the program to a helper must not go unseen.

namespace measure {

/// What /proc tells of one process.
struct ProcessFigures
{
    pid_t parent = 0;
    double cpuSeconds = 0;
    double residentMegabytes = 0;
};

/// Nothing once the process has ended.
std::optional<ProcessFigures> processFigures(pid_t id);

/// The sums over the process and all its descendants.
ProcessFigures treeFigures(pid_t root);

/// The memory that the process's descendants have made for themselves, summed, in megabytes: their anonymous and
/// shared memory, each page counted in the share of the processes that have it. The pages of the libraries that they
/// map are left out, since their shares depend on every other program of the machine that maps them too.
double descendantsAnonymousMegabytes(pid_t root);

} // namespace measure
