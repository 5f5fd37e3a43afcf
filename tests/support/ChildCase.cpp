/*
 * Reruns the test program as a child and times how long it takes to quit. The child prints a
 * steady clock reading, which the parent subtracts from its own at the child's end; both processes
 * read the same system clock.
 */
#include "ChildCase.h"
#include "Process.h"

#include <filesystem>
#include <iostream>

namespace support {
namespace {

constexpr char quittingLine[] = "quitting at ";

std::chrono::milliseconds monotonicNow()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch());
}

} // namespace

void markQuitting()
{
    std::cout << quittingLine << monotonicNow().count() << std::endl;
}

ChildEnd runChildCase(const std::vector<std::string>& environment, const std::string& filter,
                      std::chrono::milliseconds timeout)
{
    Command command{"env"};
    command.insert(command.end(), environment.begin(), environment.end());
    // Resolved here, because within `env` the link would name `env` itself.
    command.push_back(std::filesystem::read_symlink("/proc/self/exe"));
    command.push_back("--gtest_filter=" + filter);
    Process child(command);
    ChildEnd end;
    try {
        end.exitCode = child.wait(timeout);
    } catch (const std::exception& error) {
        end.errors = error.what();
    }
    const std::chrono::milliseconds ended = monotonicNow();
    end.output = child.output();
    end.errors += child.errors();
    // A mark of 5000 and an end at 5120 give 120 ms; a child that timed out gets no time.
    if (const size_t quitting = end.output.rfind(quittingLine); end.exitCode && quitting != std::string::npos)
        end.quit = ended - std::chrono::milliseconds(std::stoll(end.output.substr(quitting + sizeof quittingLine - 1)));
    return end;
}

} // namespace support
