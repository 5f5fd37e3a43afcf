/*
 * Starts child processes with their output sent to files in a temporary folder, so a test can read
 * it at any time and a child never blocks on a full pipe. Whether a child has ended is learnt in
 * isRunning(), which reaps it once and keeps its exit code; wait(), signal(), waitForPort() and
 * the destructor all go through it. The free functions build on this to run a command to its end,
 * to hand out ports and to find or time processes.
 */
#include "Process.h"

#include "Files.h"
#include "WindowProbe.h"

#include <gtest/gtest.h>

#include <atomic>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <set>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

namespace support {
namespace {

constexpr int signalledExitBase = 128;

// Asks the kernel instead of connecting, which would show in the peer's log.
bool isListening(std::uint16_t port)
{
    // Port 80 gives ":0050 00000000:0000 0A": the local port in hexadecimal, no remote address,
    // and the kernel's state for listening. The table lists IPv4 sockets only.
    char entry[48];
    std::snprintf(entry, sizeof entry, ":%04X 00000000:0000 0A", port);
    return readFile("/proc/net/tcp").find(entry) != std::string::npos;
}

/// Tells the window probe of what a command sends through the X server, as the user's keys, clicks and requests to
/// the window manager: the windows and changes of the keyboard that follow are what the step made.
void noteInput(const Command& command)
{
    static const std::set<std::string> inputs = {"key",        "keydown",   "keyup",   "type",           "click",
                                                 "mousemove",  "mousedown", "mouseup", "windowactivate", "windowfocus",
                                                 "windowsize", "windowmove"};
    if (command.size() < 2 || command[0] != "xdotool" || !inputs.contains(command[1]))
        return;
    std::string step = "\"";
    // Comparing addresses, not texts, leaves out the space before the first word only, even if a
    // later word repeats it. The result reads like "xdotool key Return", in quotes.
    for (const std::string& word : command)
        step += (&word == &command.front() ? "" : " ") + word;
    WindowProbe::noteStep(step + "\"");
}

} // namespace

Process::Process(const Command& command) : m_program(command.at(0)), m_folder(makeTemporaryFolder())
{
    // Noted before the child starts, so that its effects cannot come ahead of the step.
    noteInput(command);
    std::vector<char*> arguments;
    // The pointers refer to the caller's strings, which outlive the spawn call; the cast only
    // satisfies its signature.
    for (const auto& argument : command)
        arguments.push_back(const_cast<char*>(argument.c_str()));
    arguments.push_back(nullptr);

    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&files, STDOUT_FILENO, (m_folder / "out").c_str(), O_WRONLY | O_CREAT, 0600);
    posix_spawn_file_actions_addopen(&files, STDERR_FILENO, (m_folder / "err").c_str(), O_WRONLY | O_CREAT, 0600);
    // An inherited socket would keep a connection open after its peer has closed it.
    posix_spawn_file_actions_addclosefrom_np(&files, STDERR_FILENO + 1);
    // posix_spawnp returns the error number instead of setting errno, and searches PATH for the
    // program.
    const int error = posix_spawnp(&m_id, arguments[0], &files, nullptr, arguments.data(), environ);
    posix_spawn_file_actions_destroy(&files);
    if (error)
        throw std::system_error(error, std::generic_category(), "cannot start " + m_program);
}

Process::~Process()
{
    // A child that has been reaped must not be signalled, since its id may belong to another
    // process by then. The waitpid after the kill keeps it from staying a zombie.
    if (isRunning()) {
        kill(m_id, SIGKILL);
        waitpid(m_id, nullptr, 0);
    }
}

bool Process::isRunning()
{
    // Once the exit code is set, waitpid is not called again: the child can be reaped only once.
    // An end by SIGKILL, signal 9, gives 137.
    if (int status = 0; !m_exitCode && waitpid(m_id, &status, WNOHANG) == m_id)
        m_exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : signalledExitBase + WTERMSIG(status);
    return !m_exitCode;
}

void Process::signal(int number)
{
    if (isRunning())
        kill(m_id, number);
}

int Process::wait(std::chrono::milliseconds timeout)
{
    if (!waitUntil([this] { return !isRunning(); }, timeout))
        throw std::runtime_error(m_program + " did not end:\n" + output() + errors());
    return *m_exitCode;
}

void Process::waitForPort(std::uint16_t port)
{
    // The wait also stops when the child ends, so a failed start is reported without using up the
    // time. The second check rejects a child that has ended even if something else listens on the
    // port.
    if (!waitUntil([&] { return !isRunning() || isListening(port); }) || !isRunning())
        throw std::runtime_error(m_program + " does not listen on " + std::to_string(port) + ":\n" + errors());
}

std::string Process::output() const
{
    return readFile(m_folder / "out");
}

std::string Process::errors() const
{
    return readFile(m_folder / "err");
}

std::string run(const Command& command)
{
    Process process(command);
    if (const int code = process.wait(); code != 0)
        throw std::runtime_error(command[0] + " exited with " + std::to_string(code) + ":\n" + process.errors());
    // The output is read while the process object still exists, after the child has ended, so it
    // is complete.
    return process.output();
}

std::uint16_t freePort()
{
    // The sandbox's network is ours alone, and the kernel hands out only ports above 32767 by itself.
    static std::atomic<std::uint16_t> next = 20000;
    // The increment is atomic, so two threads never draw the same port: the first call gives
    // 20000, the next 20001.
    return next++;
}

void expectASoonEnd(Process& process, const std::string& what)
{
    const auto ending = std::chrono::steady_clock::now();
    // A failed ASSERT_TRUE returns from this function, so the longer wait() below is reached only
    // when the process has already ended and its code is stored.
    ASSERT_TRUE(waitUntil([&] { return !process.isRunning(); }, std::chrono::seconds(2)))
        << "the end waited for the disk";
    std::cout << "from the end of the " << what
              << " to the exit: " << std::chrono::duration<double>(std::chrono::steady_clock::now() - ending).count()
              << " s\n";
    EXPECT_EQ(process.wait(), 0) << process.errors();
}

pid_t processNamed(const std::string& name)
{
    for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
        std::string comm;
        // Entries of /proc that have no comm file leave the text empty. The kernel cuts comm to 15
        // characters, so a longer name never matches.
        std::getline(std::ifstream(entry.path() / "comm"), comm);
        if (comm == name)
            return std::stoi(entry.path().filename().string());
    }
    throw std::runtime_error("no process named " + name + " runs");
}

} // namespace support
