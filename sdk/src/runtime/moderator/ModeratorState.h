#pragma once

#include <cstdint>
#include <string>

namespace corvane::moderator {

enum class ModeratorState : std::int32_t
{
    Initial,                                ///< No wait runs and the queue is empty.
    RandomWaitingBeforeExecutionPermission, ///< The front element is permitted when the wait ends.
    Blocked,                                ///< No wait runs, and none starts by itself.
    Shutdowned,                             ///< Never left.
};

enum class ModeratorAction : std::int32_t
{
    UnblockModeration, ///< Start a wait.
    BlockModeration,
    SkipModeration, ///< Permit the front element without a wait.
};

std::string moderatorStateName(ModeratorState state);
std::string moderatorActionName(ModeratorAction action);

} // namespace corvane::moderator
