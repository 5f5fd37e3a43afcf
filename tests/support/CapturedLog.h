#pragma once

#include <corvane/utils/Log.h>
#include <support/Files.h>

namespace support {

/// Turns the SDK's log on for the rest of the test and reads it back.
class CapturedLog
{
public:
    CapturedLog() { corvane::initLogging(makeTemporaryFolder(), prefix, corvane::Severity::Trace); }
    ~CapturedLog() { corvane::shutdownLogging(); }

    std::string text() const
    {
        corvane::flushLogging();
        return readFile(corvane::logFilePath(prefix));
    }

    /// How often `phrase` has been logged.
    std::size_t count(std::string_view phrase) const
    {
        const std::string all = text();
        std::size_t found = 0;
        for (auto at = all.find(phrase); at != std::string::npos; at = all.find(phrase, at + 1))
            ++found;
        return found;
    }

private:
    static constexpr const char* prefix = "captured";
};

} // namespace support
