#include <corvane/utils/Log.h>

#include "log/LogRecord.h"
#include "log/LogSink.h"
#include "log/RollingLogFile.h"

#include <corvane/utils/LoggableText.h>
#include <corvane/utils/Secrets.h>
#include <corvane/utils/Text.h>
#include <corvane/utils/Time.h>

#include <unistd.h>

#include <array>
#include <atomic>
#include <chrono>
#include <cinttypes>
#include <map>
#include <optional>
#include <shared_mutex>

namespace corvane {

namespace {

constexpr std::array<std::string_view, 6> severityNames = {"trace", "debug", "info", "warning", "error", "fatal"};

const std::string& utcOffsetText()
{
    static const std::string& text = *new std::string(utils::timeText(std::time(nullptr), "%z"));
    return text;
}

std::string fileName(const std::string& prefix)
{
    return prefix + utils::timeText(std::time(nullptr), "_%Y_%m_%d__%H_%M_%S") + utcOffsetText() + ".log";
}

/// The three places that records go to.
class Sinks
{
public:
    /// Without a folder the log reaches the console alone: a bare name would land wherever the program was started.
    Sinks(const std::string& directory, const std::string& prefix, const LogRetention& retention)
    {
        if (directory.empty())
            return;
        m_stream = std::make_unique<detail::RollingLogFile>(directory, prefix, retention,
                                                            [prefix] { return fileName(prefix); });
        if (m_stream->isOpen())
            m_file.emplace([file = m_stream.get()](std::string_view lines) { file->write(lines); });
    }

    /// Empty without a file.
    std::string path() const { return m_file ? m_stream->path() : std::string(); }

    void push(Severity severity, std::string_view line)
    {
        if (m_file)
            m_file->push(line);
        (severity < Severity::Warning ? m_output : m_errors).push(line);
    }

    void flush()
    {
        if (m_file)
            m_file->flush();
        m_output.flush();
        m_errors.flush();
    }

private:
    std::unique_ptr<detail::RollingLogFile> m_stream;
    std::optional<detail::LogSink> m_file;
    detail::LogSink m_output{stdout};
    detail::LogSink m_errors{stderr};
};

struct Core
{
    std::atomic<bool> enabled = false;
    std::shared_mutex mutex;
    Severity defaultSeverity = Severity::Info;
    std::map<std::string, Severity, std::less<>> thresholds;
    /// The prefix that the sinks' file is named after.
    std::string prefix;
    /// The last file of each prefix whose logging has stopped.
    std::map<std::string, std::string, std::less<>> endedPaths;
    std::unique_ptr<Sinks> sinks;
};

/// Never destroyed, because destructors of static objects log too.
Core& core()
{
    static Core& instance = *new Core;
    return instance;
}

std::string severityName(Severity severity)
{
    const auto index = static_cast<std::size_t>(severity);
    return index < severityNames.size() ? std::string(severityNames[index])
                                        : std::to_string(static_cast<int>(severity));
}

Severity parseSeverity(std::string_view word)
{
    for (std::size_t index = 0; index < severityNames.size(); ++index) {
        if (word == severityNames[index] || word == severityNames[index].substr(0, 1))
            return static_cast<Severity>(index);
    }
    return Severity::Trace;
}

std::string timeAndThreadText()
{
    using namespace std::chrono;
    const auto now = system_clock::now();
    const auto second = floor<seconds>(now);
    std::array<char, 48> rest;
    std::snprintf(rest.data(), rest.size(), ".%06d %s (0x%08x)",
                  static_cast<int>(duration_cast<microseconds>(now - second).count()), utcOffsetText().c_str(),
                  static_cast<unsigned>(gettid()));
    return utils::timeText(now, "%Y-%m-%d %H:%M:%S") + rest.data();
}

std::string tagText(const void* tag)
{
    std::array<char, 24> text{};
    if (tag)
        std::snprintf(text.data(), text.size(), "_%016" PRIXPTR, reinterpret_cast<std::uintptr_t>(tag));
    return text.data();
}

/// Every part of a record may hold outside text (QML names its own channel), so every part is escaped here, where
/// all records pass: no caller can end the line and begin a record of its own, nor send a terminal escape.
std::string formatLine(const detail::LogRecord& record)
{
    std::string line = timeAndThreadText() + " [" + severityName(record.severity) + "] ";
    if (!record.channel.empty())
        line.append("[").append(escapeControls(record.channel)).append("] ");
    if (!record.className.empty())
        line.append("[").append(escapeControls(record.className)).append(tagText(record.tag)).append("] ");
    std::string_view message = record.message;
    while (message.ends_with('\n') || message.ends_with('\r'))
        message.remove_suffix(1);
    line += escapeControls(cutText(maskSecrets(message), maxLoggedRecordLength));
    line += '\n';
    return line;
}

} // namespace

void initLogging(const std::string& directory, const std::string& prefix, Severity defaultSeverity,
                 const LogRetention& retention)
{
    // Queued records are written even when the program leaves through exit().
    [[maybe_unused]] static const int registered = std::atexit(shutdownLogging);

    if (!directory.empty())
        removeOldLogFiles(directory, prefix, retention);
    auto sinks = std::make_unique<Sinks>(directory, prefix, retention);
    const std::lock_guard lock(core().mutex);
    core().prefix = prefix;
    core().defaultSeverity = defaultSeverity;
    core().sinks = std::move(sinks);
    core().enabled = true;
}

void setChannelSeverity(const std::string& channel, Severity severity)
{
    const std::lock_guard lock(core().mutex);
    core().thresholds[channel] = severity;
}

Severity applyLogSources(std::string_view sources)
{
    Severity defaultSeverity = Severity::Info;
    for (const std::string& source : splitAll(sources, ";")) {
        if (source.empty())
            continue;
        const auto pieces = splitAll(source, "=");
        const Severity severity = parseSeverity(pieces.size() > 1 ? pieces[1] : "");
        if (pieces[0] == "all")
            defaultSeverity = severity;
        else
            setChannelSeverity(pieces[0], severity);
    }
    return defaultSeverity;
}

std::string logFilePath(const std::string& prefix)
{
    const std::shared_lock lock(core().mutex);
    if (core().sinks && core().prefix == prefix)
        return core().sinks->path();
    const auto ended = core().endedPaths.find(prefix);
    return ended == core().endedPaths.end() ? std::string() : ended->second;
}

void flushLogging()
{
    const std::shared_lock lock(core().mutex);
    if (core().sinks)
        core().sinks->flush();
}

void shutdownLogging()
{
    core().enabled = false;
    const std::lock_guard lock(core().mutex);
    if (core().sinks)
        core().endedPaths[core().prefix] = core().sinks->path();
    core().sinks.reset();
}

bool isLogged(Severity severity, std::string_view channel)
{
    if (!core().enabled)
        return false;
    const std::shared_lock lock(core().mutex);
    const auto own = channel.empty() ? core().thresholds.end() : core().thresholds.find(channel);
    return severity >= (own == core().thresholds.end() ? core().defaultSeverity : own->second);
}

void writeLog(Severity severity, std::string_view channel, std::string_view text)
{
    if (isLogged(severity, channel))
        detail::pushRecord({.severity = severity, .channel = channel, .message = text});
}

void writeLog(Severity severity, std::string_view text)
{
    writeLog(severity, {}, text);
}

void writeLog(std::string_view text)
{
    writeLog(Severity::Info, text);
}

void detail::pushRecord(const LogRecord& record)
{
    const std::string line = formatLine(record);
    const std::shared_lock lock(core().mutex);
    if (core().sinks)
        core().sinks->push(record.severity, line);
}

} // namespace corvane
