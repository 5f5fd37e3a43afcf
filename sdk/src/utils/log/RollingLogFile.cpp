#include "log/RollingLogFile.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace corvane::detail {

RollingLogFile::RollingLogFile(std::string directory, std::string prefix, LogRetention retention,
                               std::function<std::string()> name)
    : m_directory(std::move(directory)), m_prefix(std::move(prefix)), m_retention(retention), m_name(std::move(name))
{
    open((std::filesystem::path(m_directory) / m_name()).string());
}

void RollingLogFile::write(std::string_view lines)
{
    if (!m_stream)
        return;
    std::fwrite(lines.data(), 1, lines.size(), m_stream.get());
    std::fflush(m_stream.get());
    m_size += lines.size();
    if (m_size < m_retention.fileBytes)
        return;
    const std::string next = nextPath();
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> stream(std::fopen(next.c_str(), "ae"), &std::fclose);
    // Where no new file can be made, the log goes on in the full one.
    if (!stream)
        return;
    m_stream = std::move(stream);
    m_size = 0;
    {
        const std::lock_guard lock(m_pathMutex);
        m_path = next;
    }
    // The new file is to have room to grow.
    LogRetention earlier = m_retention;
    earlier.totalBytes -= std::min(earlier.totalBytes, earlier.fileBytes);
    removeOldLogFiles(m_directory, m_prefix, earlier);
}

std::string RollingLogFile::path() const
{
    const std::lock_guard lock(m_pathMutex);
    return m_path;
}

void RollingLogFile::open(const std::string& path)
{
    m_stream.reset(std::fopen(path.c_str(), "ae"));
    if (!m_stream)
        return;
    std::error_code unknown;
    const std::uintmax_t size = std::filesystem::file_size(path, unknown);
    m_size = unknown ? 0 : size;
    const std::lock_guard lock(m_pathMutex);
    m_path = path;
}

std::string RollingLogFile::nextPath() const
{
    const std::filesystem::path first = std::filesystem::path(m_directory) / m_name();
    std::filesystem::path candidate = first;
    // Within one second the time names no new file.
    for (int number = 2;; ++number) {
        // A name that cannot be looked up is tried: the file that it fails to open leaves the log where it is.
        std::error_code unknown;
        if (!std::filesystem::exists(candidate, unknown) || unknown)
            return candidate.string();
        candidate = first;
        candidate.replace_filename(first.stem().string() + "_" + std::to_string(number) + first.extension().string());
    }
}

} // namespace corvane::detail
