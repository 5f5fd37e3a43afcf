/*
 * Keeps each crash report as a text file whose state is the folder it lies in: a report is written
 * under pending, and complete moves it to completed. An object holds nothing but three paths, so
 * the crashing process and the uploader can each open the same folder. Failures of the file system
 * are dropped here and show as empty lists or as reports that stay pending.
 */
#include <Platform/crash/CrashDatabase.h>

#include <algorithm>
#include <sstream>
#include <unistd.h>

namespace Platform {
namespace {

namespace fs = std::filesystem;

std::vector<fs::path> filesIn(const fs::path& folder)
{
    std::vector<fs::path> files;
    std::error_code error;
    for (fs::directory_iterator entry(folder, error), end; entry != end; entry.increment(error))
        files.push_back(entry->path());
    std::ranges::sort(files);
    return files;
}

/// Names come from a server, and must neither end their line nor leave the quotes of a form field.
std::string withoutDelimiters(std::string text)
{
    std::ranges::replace_if(
        text, [](char c) { return c == '\n' || c == '\r' || c == '=' || c == '"'; }, '_');
    return text;
}

} // namespace

CrashDatabase::CrashDatabase(const Path& folder)
    : m_folder(folder), m_pending(folder / "pending"), m_completed(folder / "completed")
{
    std::error_code ignored;
    fs::create_directories(m_pending, ignored);
    fs::create_directories(m_completed, ignored);
}

bool CrashDatabase::isWritable() const
{
    return access(m_pending.c_str(), W_OK) == 0;
}

std::vector<fs::path> CrashDatabase::pendingReports() const
{
    return filesIn(m_pending);
}

std::vector<fs::path> CrashDatabase::completedReports() const
{
    return filesIn(m_completed);
}

fs::path CrashDatabase::newReportPath() const
{
    const auto now = std::chrono::system_clock::now().time_since_epoch().count();
    // The clock count comes first so that the sort by name is a sort by time; the process id keeps
    // apart two processes that ask at the same tick. The crash handler asks when it is installed,
    // so this is not the time of the crash.
    return m_pending / (std::to_string(now) + '-' + std::to_string(getpid()) + ".txt");
}

void CrashDatabase::complete(const Path& report) const
{
    std::error_code ignored;
    // A move keeps the modification time, so it is set beforehand: completedWithin reads it as the
    // time of completion.
    fs::last_write_time(report, fs::file_time_type::clock::now(), ignored);
    fs::rename(report, m_completed / report.filename(), ignored);
}

bool CrashDatabase::completedWithin(std::chrono::seconds period) const
{
    const auto since = fs::file_time_type::clock::now() - period;
    return std::ranges::any_of(completedReports(), [&](const Path& report) {
        std::error_code ignored;
        // A time that cannot be read comes back as the earliest possible one, so such a report
        // counts as old.
        return fs::last_write_time(report, ignored) > since;
    });
}

std::string CrashDatabase::reportHeader(const CrashAnnotations& annotations)
{
    std::string header;
    for (const auto& [name, value] : annotations)
        header += withoutDelimiters(name) + '=' + withoutDelimiters(value) + '\n';
    return header + '\n';
}

CrashAnnotations CrashDatabase::annotationsOf(const std::string& report)
{
    CrashAnnotations annotations;
    std::istringstream lines(report);
    // Stopping at the empty line keeps a '=' in the backtrace from being read as an annotation.
    for (std::string line; std::getline(lines, line) && !line.empty();) {
        if (const auto equals = line.find('='); equals != std::string::npos)
            annotations[line.substr(0, equals)] = line.substr(equals + 1);
    }
    return annotations;
}

} // namespace Platform
