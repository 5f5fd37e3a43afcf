/*
 * Reads figures from the text files under /proc and finds a process's descendants by following
 * parent ids. Every call that covers a tree takes a new snapshot of the running processes, picks
 * the members from it, and then sums their figures or reads more about each. A process may end
 * between these steps, so a file that can't be read gives an empty or nought result instead of an
 * error.
 */
#include "Processes.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include <unistd.h>

namespace measure {
namespace {

namespace fs = std::filesystem;

std::map<pid_t, ProcessFigures> allProcesses()
{
    std::map<pid_t, ProcessFigures> all;
    for (const fs::directory_entry& entry : fs::directory_iterator("/proc")) {
        const std::string name = entry.path().filename();
        if (std::all_of(name.begin(), name.end(), ::isdigit))
            if (const auto figures = processFigures(std::stoi(name)))
                all.emplace(std::stoi(name), *figures);
    }
    return all;
}

/// The process and its descendants, as far as they were running when asked.
std::vector<std::pair<pid_t, ProcessFigures>> tree(pid_t root)
{
    std::map<pid_t, ProcessFigures> all = allProcesses();
    // Climbs from a process towards the root: with root 500, process 700 started by 620, itself
    // started by 500, is found in two steps. The root counts as a member. A parent missing from
    // the snapshot gives 0, which ends the climb.
    const auto inTree = [&](pid_t id) {
        for (; id > 1; id = all.contains(id) ? all[id].parent : 0)
            if (id == root)
                return true;
        return false;
    };
    std::vector<std::pair<pid_t, ProcessFigures>> members;
    for (const auto& [id, figures] : all)
        if (inTree(id))
            members.emplace_back(id, figures);
    return members;
}

/// Nought once the process has ended.
double anonymousMegabytes(pid_t id)
{
    constexpr std::string_view fields[] = {"Pss_Anon:", "Pss_Shmem:"};
    double kibibytes = 0;
    std::ifstream rollup("/proc/" + std::to_string(id) + "/smaps_rollup");
    for (std::string line; std::getline(rollup, line);)
        for (const std::string_view field : fields)
            if (line.starts_with(field))
                kibibytes += std::stod(line.substr(field.size()));
    // The kernel counts in units of 1024 bytes, the figures in millions: 2,000 kB become 2.048 MB.
    return kibibytes * 1024 / 1e6;
}

/// The web engine's processes put their arguments into one, with blanks between them.
std::string kindOf(pid_t id)
{
    std::ifstream file("/proc/" + std::to_string(id) + "/cmdline");
    std::string arguments((std::istreambuf_iterator<char>(file)), {});
    std::replace(arguments.begin(), arguments.end(), '\0', ' ');
    constexpr std::string_view typeOption = "--type=";
    // For "--type=renderer --x" this gives "renderer". If no blank follows, the length is huge and
    // substr stops at the end of the text.
    if (const std::size_t type = arguments.find(typeOption); type != std::string::npos) {
        const std::size_t start = type + typeOption.size();
        return arguments.substr(start, arguments.find(' ', start) - start);
    }
    return fs::path(arguments.substr(0, arguments.find(' '))).filename();
}

} // namespace

std::optional<ProcessFigures> processFigures(pid_t id)
{
    std::ifstream file("/proc/" + std::to_string(id) + "/stat");
    std::string text((std::istreambuf_iterator<char>(file)), {});
    // The name in brackets may hold blanks; the fields after it are numbered from the state, the third.
    const std::size_t nameEnd = text.rfind(')');
    if (nameEnd == std::string::npos)
        return {};
    std::istringstream fields(text.substr(nameEnd + 2));
    // Three empty entries stand for the unused number 0, the id and the name, so that the state
    // lands at index 3 and each index equals its field number.
    std::vector<std::string> field{"", "", ""};
    for (std::string value; fields >> value;)
        field.push_back(value);
    constexpr int parentField = 4, userTimeField = 14, systemTimeField = 15, residentPagesField = 24;
    if (field.size() <= residentPagesField)
        return {};
    // Processor time comes in clock ticks and memory in pages: at 100 ticks a second, 250 and 50
    // ticks make 3 seconds, and 25,000 pages of 4096 bytes make 102.4 MB.
    const double ticks = static_cast<double>(sysconf(_SC_CLK_TCK));
    const double pageMegabytes = static_cast<double>(sysconf(_SC_PAGESIZE)) / 1e6;
    return ProcessFigures{
        .parent = std::stoi(field[parentField]),
        .cpuSeconds = (std::stod(field[userTimeField]) + std::stod(field[systemTimeField])) / ticks,
        .residentMegabytes = std::stod(field[residentPagesField]) * pageMegabytes,
    };
}

ProcessFigures treeFigures(pid_t root)
{
    // The parent stays 0, as a sum has none. Pages shared between members count once for each of
    // them, and a descendant that has ended takes its processor time out of later sums.
    ProcessFigures sum;
    for (const auto& [id, figures] : tree(root)) {
        sum.cpuSeconds += figures.cpuSeconds;
        sum.residentMegabytes += figures.residentMegabytes;
    }
    return sum;
}

std::vector<HelperProcess> helperProcesses(pid_t root)
{
    std::vector<HelperProcess> found;
    // A helper that ends after the snapshot is still listed, with its resident memory from then
    // but an empty kind and no anonymous memory.
    for (const auto& [id, figures] : tree(root))
        if (id != root)
            found.push_back({.id = id,
                             .kind = kindOf(id),
                             .residentMegabytes = figures.residentMegabytes,
                             .anonymousMegabytes = anonymousMegabytes(id)});
    return found;
}

double descendantsAnonymousMegabytes(pid_t root)
{
    double sum = 0;
    for (const HelperProcess& helper : helperProcesses(root))
        sum += helper.anonymousMegabytes;
    return sum;
}

} // namespace measure
