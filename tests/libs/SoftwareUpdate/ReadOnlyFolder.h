#pragma once

#include <filesystem>

/// Makes a folder read-only for everybody, root too, while it lives: a read-only bind mount of it over itself, in
/// the mount namespace of the test's sandbox.
class ReadOnlyFolder
{
public:
    explicit ReadOnlyFolder(std::filesystem::path folder);
    ~ReadOnlyFolder();
    ReadOnlyFolder(const ReadOnlyFolder&) = delete;
    ReadOnlyFolder& operator=(const ReadOnlyFolder&) = delete;

private:
    std::filesystem::path m_folder;
};
