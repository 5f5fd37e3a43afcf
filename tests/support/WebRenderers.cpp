/*
 * Takes one snapshot of the process tree from /proc, then sends SIGKILL to the processes below
 * this one whose command line has the renderer switch. Descent is settled by walking up the
 * snapshot, so a process started after it is not considered.
 */
#include <support/WebRenderers.h>

#include <support/Files.h>

#include <algorithm>
#include <cctype>
#include <csignal>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>

#include <unistd.h>

namespace support {
namespace {

/// The parent of every process there is, by its id.
std::map<pid_t, pid_t> parents()
{
    std::map<pid_t, pid_t> found;
    for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
        const std::string name = entry.path().filename();
        if (!std::ranges::all_of(name, [](char c) { return std::isdigit(static_cast<unsigned char>(c)); }))
            continue;
        // "id (name) state parent ...", where the name may hold spaces and brackets. A process may end meanwhile.
        std::string stat;
        try {
            stat = readFile(entry.path() / "stat");
        } catch (const std::exception&) {
            continue;
        }
        // Cut after the last bracket, "12 (a) b) S 7" leaves " S 7": state S, parent 7.
        std::istringstream rest(stat.substr(stat.rfind(')') + 1));
        char state = 0;
        pid_t parent = 0;
        rest >> state >> parent;
        found[std::stoi(name)] = parent;
    }
    return found;
}

} // namespace

int killWebRenderers()
{
    const std::map<pid_t, pid_t> all = parents();
    const auto isBelowUs = [&](pid_t process) {
        // If this process is 100, then 130 under 120 under 100 is found at the second step. The
        // walk fails at a parent of 1 or 0, or at a process absent from the snapshot.
        for (auto at = all.find(process); at != all.end() && at->second > 1; at = all.find(at->second))
            if (at->second == ::getpid())
                return true;
        return false;
    };
    int killed = 0;
    for (const auto& [process, parent] : all) {
        if (!isBelowUs(process))
            continue;
        const std::string command = readFile("/proc/" + std::to_string(process) + "/cmdline");
        // Adds one only where the signal could be sent.
        if (command.find("--type=renderer") != std::string::npos)
            killed += ::kill(process, SIGKILL) == 0;
    }
    return killed;
}

} // namespace support
