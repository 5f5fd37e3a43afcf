/*
 * Gives execution states a printable name and sorts them into started and not yet started.
 */
#include <corvane/runtime/queue/ExecutionState.h>

namespace corvane {

std::string executionStateName(ExecutionState state)
{
    switch (state) {
    case ExecutionState::Initial:
        return "Initial";
    case ExecutionState::Pending:
        return "Pending";
    case ExecutionState::Active:
        return "Active";
    case ExecutionState::Paused:
        return "Paused";
    case ExecutionState::InitialPaused:
        return "InitialPaused";
    case ExecutionState::Canceled:
        return "Canceled";
    case ExecutionState::Removed:
        return "Removed";
    case ExecutionState::Finished:
        return "Finished";
    case ExecutionState::Error:
        return "Error";
    // Shares the fallback with values outside the enumeration, which a cast can produce.
    case ExecutionState::Unknown:
        break;
    }
    return "Unknown";
}

// Works by elimination: whatever is not one of these three counts as started, so Canceled, Error
// and Unknown do too.
bool isExecutionStarted(ExecutionState state)
{
    return state != ExecutionState::Initial && state != ExecutionState::Pending &&
           state != ExecutionState::InitialPaused;
}

} // namespace corvane
