#pragma once

#include <chrono>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace Platform {

/// The names and values that are posted with a report.
using CrashAnnotations = std::map<std::string, std::string>;

/// The folder of crash reports. A report is a text: a line "name=value" for each annotation, an empty line,
/// then the signal and a backtrace. It is pending until it has been uploaded. Nothing here throws.
class CrashDatabase
{
public:
    using Path = std::filesystem::path;

    /// Creates the folder if it is missing.
    explicit CrashDatabase(const Path& folder);

    const Path& folder() const { return m_folder; }
    bool isWritable() const;

    /// The oldest first.
    std::vector<Path> pendingReports() const;
    std::vector<Path> completedReports() const;

    /// Where this process is to write its report.
    Path newReportPath() const;
    void complete(const Path& report) const;
    /// Whether a report was completed within the last `period`.
    bool completedWithin(std::chrono::seconds period) const;

    /// The beginning of a report, and its reverse.
    static std::string reportHeader(const CrashAnnotations& annotations);
    static CrashAnnotations annotationsOf(const std::string& report);

private:
    Path m_folder;
    Path m_pending;
    Path m_completed;
};

} // namespace Platform
