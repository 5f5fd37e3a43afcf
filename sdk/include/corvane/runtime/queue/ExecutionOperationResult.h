#pragma once

#include <corvane/runtime/queue/ExecutionState.h>

#include <any>
#include <optional>

namespace corvane {

/// Reports a change of a queued element's state to its owner.
struct ExecutionOperationResult
{
    ExecutionOperationResult(ExecutionState previousState, ExecutionState state, bool failed = false)
        : previousState(previousState), state(state), failed(failed)
    {}
    explicit ExecutionOperationResult(ExecutionState state, bool failed = false)
        : ExecutionOperationResult(state, state, failed)
    {}
    explicit ExecutionOperationResult(bool failed) : ExecutionOperationResult(ExecutionState::Unknown, failed) {}

    ExecutionState previousState;
    ExecutionState state;
    /// A check rejected the element, or its entity could not be created.
    bool failed;
    /// What the element has to hand over, such as a response.
    std::any payload;
    /// Filled in by the queue just before the record reaches the owner.
    std::optional<std::uint64_t> elementId;
};

} // namespace corvane
