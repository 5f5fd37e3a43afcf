// The removal of earlier runs' log files.

#include <corvane/utils/Log.h>

#include <algorithm>
#include <filesystem>
#include <system_error>
#include <vector>

namespace corvane {
namespace {

namespace fs = std::filesystem;

struct LogFile
{
    fs::path path;
    fs::file_time_type written;
    std::uintmax_t size = 0;
};

bool isLogFileOf(const fs::directory_entry& entry, const std::string& prefix)
{
    std::error_code error;
    const std::string name = entry.path().filename().string();
    return name.size() > prefix.size() + 1 && name.starts_with(prefix + "_") && name.ends_with(".log") &&
           entry.is_regular_file(error);
}

/// Newest first.
std::vector<LogFile> logFiles(const std::string& directory, const std::string& prefix)
{
    std::vector<LogFile> files;
    std::error_code error;
    for (fs::directory_iterator entry(directory, error), end; !error && entry != end; entry.increment(error)) {
        if (!isLogFileOf(*entry, prefix))
            continue;
        std::error_code unreadable;
        LogFile file{entry->path(), entry->last_write_time(unreadable), entry->file_size(unreadable)};
        if (!unreadable)
            files.push_back(std::move(file));
    }
    std::ranges::sort(files, std::ranges::greater(), &LogFile::written);
    return files;
}

} // namespace

void removeOldLogFiles(const std::string& directory, const std::string& prefix, const LogRetention& retention)
{
    const fs::file_time_type oldest = fs::file_time_type::clock::now() - retention.age;
    std::uintmax_t kept = 0;
    for (const LogFile& file : logFiles(directory, prefix)) {
        // Only what stays counts: one file larger than all the rest may go alone.
        std::error_code unremoved;
        if (file.written >= oldest && kept + file.size <= retention.totalBytes)
            kept += file.size;
        else if (!fs::remove(file.path, unremoved))
            kept += file.size;
    }
}

} // namespace corvane
