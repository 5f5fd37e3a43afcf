#pragma once

#include <corvane/utils/Log.h>

namespace corvane::detail {

/// What one log call says. The time and the thread are added when it is pushed.
struct LogRecord
{
    Severity severity = Severity::Info;
    std::string_view channel;
    std::string_view className;
    const void* tag = nullptr;
    std::string_view message;
};

/// Hands a record that has passed `isLogged` to the sinks.
void pushRecord(const LogRecord& record);

} // namespace corvane::detail
