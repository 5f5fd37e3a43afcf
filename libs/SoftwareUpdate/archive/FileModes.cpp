#include "FileModes.h"

#include <fstream>
#include <string>

namespace corvane::archive {

namespace fs = std::filesystem;

namespace {

constexpr auto othersWrite = fs::perms::group_write | fs::perms::others_write;
constexpr auto folderMode = static_cast<fs::perms>(0755);

} // namespace

fs::perms FileModes::file(fs::perms requested)
{
    return requested & fs::perms::all & ~othersWrite & ~umask();
}

fs::perms FileModes::folder()
{
    return folderMode & ~umask();
}

fs::perms FileModes::umask()
{
    // The kernel tells the umask in the process's status; setting it to read it back would race.
    std::ifstream status("/proc/self/status");
    const std::string key = "Umask:";
    for (std::string line; std::getline(status, line);) {
        if (line.compare(0, key.size(), key) == 0)
            return static_cast<fs::perms>(std::stoul(line.substr(key.size()), nullptr, 8)) & fs::perms::all;
    }
    return othersWrite;
}

} // namespace corvane::archive
