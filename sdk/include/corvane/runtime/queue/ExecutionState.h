#pragma once

#include <cstdint>
#include <string>

namespace corvane {

/// Where an element of an execution queue stands. Canceled, Removed, Finished and Error are final.
enum class ExecutionState : std::uint8_t
{
    Initial,       ///< Never started.
    Pending,       ///< Resumed while the queue was full; waits to be restarted.
    Active,        ///< Runs, and counts against the queue's limit.
    Paused,        ///< Paused after it had started.
    InitialPaused, ///< Paused before it ever started.
    Canceled,
    Removed,
    Finished,
    Error,
    Unknown,
};

/// The enumerator's name; "Unknown" for any other value.
std::string executionStateName(ExecutionState state);

/// False for Initial, Pending and InitialPaused only.
bool isExecutionStarted(ExecutionState state);

} // namespace corvane
