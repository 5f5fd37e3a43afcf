#include <corvane/runtime/moderator/ModeratorElementState.h>

namespace corvane::moderator {

std::string moderatorElementStateName(ModeratorElementState state)
{
    switch (state) {
    case ModeratorElementState::StandingInLine:
        return "standing in line";
    case ModeratorElementState::RandomWaitingBeforeExecutionPermission:
        return "random waiting before execution permission";
    case ModeratorElementState::ExecutionPermitted:
        return "execution permitted";
    case ModeratorElementState::Cancelled:
        return "cancelled";
    }
    return "unsupported state";
}

} // namespace corvane::moderator
