#pragma once

#include <cstdint>
#include <string>

namespace corvane::moderator {

/// What the moderator tells an element: StandingInLine first, then RandomWaitingBeforeExecutionPermission any number of
/// times, then one of the other two, with which the element has left the queue.
enum class ModeratorElementState : std::int32_t
{
    StandingInLine,
    RandomWaitingBeforeExecutionPermission,
    ExecutionPermitted,
    Cancelled,
};

std::string moderatorElementStateName(ModeratorElementState state);

} // namespace corvane::moderator
