#pragma once

#include <filesystem>
#include <string>

/// Gives a folder, created if need be, a file system of its own that holds only `size` (as mount takes it:
/// "64k"), while it lives. It needs the sandbox.
class SmallDisk
{
public:
    SmallDisk(std::filesystem::path folder, const std::string& size);
    ~SmallDisk();
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;

private:
    std::filesystem::path m_folder;
};
