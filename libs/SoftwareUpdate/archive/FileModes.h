#pragma once

#include <filesystem>

namespace corvane::archive {

/// The modes that unpacked and installed files and folders get. A package asks for a mode, but the
/// program folder must stay the user's alone to change: group and other write are never given, and the
/// user's umask takes away what it takes away from any file the user creates.
class FileModes
{
public:
    /// `requested` less group and other write and less the umask.
    static std::filesystem::perms file(std::filesystem::perms requested);
    /// The mode of a folder that is created: 0755 less the umask.
    static std::filesystem::perms folder();
    /// The process's umask, read without changing it, since other threads create files meanwhile.
    static std::filesystem::perms umask();
};

} // namespace corvane::archive
