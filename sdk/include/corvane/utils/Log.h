#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>

// The process-wide log. Any thread may call any of these functions. Objects log through a `Logger`.
// Before `initLogging` and after `shutdownLogging` records go nowhere.

namespace corvane {

enum class Severity
{
    Trace,
    Debug,
    Info,
    Warning,
    Error,
    Fatal,
};

/// How many of the log files stay, and how large one grows.
struct LogRetention
{
    std::chrono::hours age{28 * 24};
    std::uintmax_t totalBytes = 100 * 1024 * 1024;
    /// A file that has taken this much is followed by a new one, while the program runs.
    std::uintmax_t fileBytes = 10 * 1024 * 1024;
};

/// Starts writing to the file `<directory>/<prefix>_<local time><UTC offset>.log`, and also to standard
/// output (below `Warning`) or standard error. A file that cannot be opened leaves the console working, and so does an
/// empty `directory`, which keeps no file at all. The earlier runs' files go first, as `removeOldLogFiles` says; a
/// file that has taken `fileBytes` is followed by one named after the time then, and the earlier files go again, with
/// room in `totalBytes` left for the new one.
void initLogging(const std::string& directory, const std::string& prefix, Severity defaultSeverity = Severity::Info,
                 const LogRetention& retention = {});

/// Removes the files `<directory>/<prefix>_*.log` that were last written longer than `age` ago, and keeps of the
/// others, newest first, each that fits with those kept before it in `totalBytes`: a file too large to fit goes, and
/// the older ones that fit stay. Other files stay; a file that cannot be removed stays too, and counts.
void removeOldLogFiles(const std::string& directory, const std::string& prefix, const LogRetention& retention = {});

/// Gives a channel a threshold of its own, above or below the default one.
void setChannelSeverity(const std::string& channel, Severity severity);

/// Applies the value of the `--log` option, such as "http=d;all=w": sets the channels' thresholds and
/// returns the default one, for `initLogging`.
Severity applyLogSources(std::string_view sources);

/// The file that the log of that prefix is being written to, or an empty text.
std::string logFilePath(const std::string& prefix);

/// Waits until every record made so far has been written.
void flushLogging();

/// Writes what is queued and stops logging. Calling it again does nothing.
void shutdownLogging();

/// Whether a record would be written. Records without a channel have the empty one.
bool isLogged(Severity severity, std::string_view channel = {});

/// Writes one record. The values of secret HTTP headers in it are masked (see `maskSecrets`).
void writeLog(Severity severity, std::string_view channel, std::string_view text);
void writeLog(Severity severity, std::string_view text);

/// Writes one record of severity `Info`.
void writeLog(std::string_view text);

} // namespace corvane
