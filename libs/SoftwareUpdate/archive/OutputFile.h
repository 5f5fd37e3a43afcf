#pragma once

#include <filesystem>

namespace corvane::archive {

/// One extracted file, written under a hidden ".part" name beside its place and renamed over it when whole,
/// so that a failed entry leaves nothing under its name and a link planted in its place is replaced, not
/// followed. Failures leave the reason in errno.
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

private:
    std::filesystem::path m_path;
    std::filesystem::path m_partPath;
    int m_descriptor = -1;
};

} // namespace corvane::archive
