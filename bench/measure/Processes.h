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

/// The proportional set size of the process's descendants, summed, in megabytes: each of their resident pages
/// counts in the share of the processes that have it, so that the libraries that the helpers share are not counted
/// once for each of them, and a helper that is started anew with the same memory does not look like growth.
double descendantsProportionalMegabytes(pid_t root);

} // namespace measure
