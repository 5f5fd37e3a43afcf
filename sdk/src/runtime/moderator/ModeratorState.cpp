#include "moderator/ModeratorState.h"

namespace corvane::moderator {

std::string moderatorStateName(ModeratorState state)
{
    switch (state) {
    case ModeratorState::Initial:
        return "initial";
    case ModeratorState::RandomWaitingBeforeExecutionPermission:
        return "random waiting before execution permission";
    case ModeratorState::Blocked:
        return "blocked";
    case ModeratorState::Shutdowned:
        return "shutdowned";
    }
    return "unsupported state";
}

std::string moderatorActionName(ModeratorAction action)
{
    switch (action) {
    case ModeratorAction::UnblockModeration:
        return "unblock moderation";
    case ModeratorAction::BlockModeration:
        return "block moderation";
    case ModeratorAction::SkipModeration:
        return "skip moderation";
    }
    return "unsupported state";
}

} // namespace corvane::moderator
