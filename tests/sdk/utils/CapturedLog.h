#pragma once

#include <corvane/utils/Log.h>
#include <corvane/utils/Text.h>

#include <support/Files.h>

/// Runs the log for as long as it lives, and reads the log's file.
class CapturedLog
{
public:
    explicit CapturedLog(corvane::Severity severity = corvane::Severity::Info)
    {
        corvane::initLogging(support::makeTemporaryFolder(), "app", severity);
    }

    ~CapturedLog() { corvane::shutdownLogging(); }

    std::string text() const
    {
        corvane::flushLogging();
        return support::readFile(corvane::logFilePath("app"));
    }

    /// The lines, without the time and the thread.
    std::vector<std::string> records() const
    {
        auto lines = corvane::splitAll(text(), "\n");
        lines.pop_back();
        for (std::string& line : lines)
            line = corvane::splitOnce(line, ") ").second;
        return lines;
    }
};
