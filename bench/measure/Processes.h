#pragma once

#include <optional>
#include <string>
#include <vector>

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

/// One of a process's descendants, such as a renderer of the web engine.
struct HelperProcess
{
    pid_t id = 0;
    /// The web engine's name for the kind of process, such as "renderer", or else the name of its program.
    std::string kind;
    double residentMegabytes = 0;
    /// Its part of `descendantsAnonymousMegabytes`.
    double anonymousMegabytes = 0;
};

/// The process's descendants, as far as they were running when asked.
std::vector<HelperProcess> helperProcesses(pid_t root);

/// The memory that the process's descendants have made for themselves, summed, in megabytes: their anonymous and
/// shared memory, each page counted in the share of the processes that have it. The pages of the libraries that they
/// map are left out, since their shares depend on every other program of the machine that maps them too.
double descendantsAnonymousMegabytes(pid_t root);

} // namespace measure
