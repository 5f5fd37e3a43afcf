#pragma once

#include <filesystem>
#include <string>

namespace support {

/// Counts the times that files of one folder were put in place: made, or renamed into place, as a file written whole
/// under another name is. The settings are written so, once a write. A file rewritten in place is not counted.
class FileWrites
{
public:
    explicit FileWrites(const std::filesystem::path& folder);
    ~FileWrites();
    FileWrites(const FileWrites&) = delete;
    FileWrites& operator=(const FileWrites&) = delete;

    /// How often a file of this name was put in place since the last call, or since the start.
    int take(const std::string& name);

private:
    int m_descriptor;
};

} // namespace support
