#include "Child.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <fstream>
#include <optional>
#include <stdexcept>
#include <system_error>
#include <thread>

extern char** environ;

namespace measure {
namespace {

pid_t spawn(const std::vector<std::string>& command)
{
    std::vector<char*> arguments;
    for (const std::string& argument : command)
        arguments.push_back(const_cast<char*>(argument.c_str()));
    arguments.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t child = 0;
    const int failure = posix_spawnp(&child, arguments[0], &actions, nullptr, arguments.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (failure != 0)
        throw std::system_error(failure, std::generic_category(), "Cannot start " + command[0]);
    return child;
}

/// The child's own high-water mark, or nothing once it has ended.
std::optional<double> highWaterMegabytes(pid_t child)
{
    constexpr std::string_view field = "VmHWM:";
    std::ifstream status("/proc/" + std::to_string(child) + "/status");
    for (std::string line; std::getline(status, line);) {
        if (line.starts_with(field))
            return std::stod(line.substr(field.size())) * 1024 / 1e6;
    }
    return std::nullopt;
}

} // namespace

double childPeakMegabytes(const std::vector<std::string>& command)
{
    using namespace std::chrono_literals;
    const pid_t child = spawn(command);
    // The kernel's count for a finished child starts from the memory of the parent that started it, which would
    // be this whole benchmark; the child's own mark only rises, so its last reading is its peak.
    double peak = 0;
    int status = 0;
    for (;;) {
        if (const auto mark = highWaterMegabytes(child))
            peak = std::max(peak, *mark);
        const pid_t ended = waitpid(child, &status, WNOHANG);
        if (ended == child)
            break;
        if (ended < 0 && errno != EINTR)
            throw std::system_error(errno, std::generic_category(), "Cannot wait for " + command[0]);
        std::this_thread::sleep_for(10ms);
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        throw std::runtime_error(command[0] + " failed");
    return peak;
}

} // namespace measure
