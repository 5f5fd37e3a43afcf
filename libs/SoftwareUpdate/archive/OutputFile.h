#pragma once

#include <filesystem>
#include <string>

namespace corvane::archive {

/// One extracted file, written under a hidden ".part" name beside its place and renamed over it when whole,
/// so that a failed entry leaves nothing under its name and a link planted in its place is replaced, not
/// followed.
class OutputFile
{
public:
    OutputFile() = default;
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;
    /// Removes the part file unless it was committed.
    ~OutputFile();

    bool open(const std::filesystem::path& path);
    /// Writes all of it or fails.
    bool write(const void* data, std::size_t size);
    /// Closes the file, gives it `mode` as `FileModes::file` allows it and renames it into its place.
    bool commit(std::filesystem::perms mode);
    /// Whether the last failure was a lack of space (or of the user's quota) on the disk.
    bool isDiskFull() const;
    /// The message for that failure.
    std::string diskFullMessage() const;

private:
    std::filesystem::path m_path;
    std::filesystem::path m_partPath;
    int m_descriptor = -1;
    int m_error = 0;
};

} // namespace corvane::archive
