#pragma once

#include "Wait.h"

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <sys/types.h>

namespace support {

using Command = std::vector<std::string>;

/// A child process, killed when the object goes. To change its environment, start the command with "env".
class Process
{
public:
    /// Throws if the program cannot be started.
    explicit Process(const Command& command);
    ~Process();
    Process(const Process&) = delete;
    Process& operator=(const Process&) = delete;

    pid_t id() const { return m_id; }
    bool isRunning();
    void signal(int number);

    /// The exit code, or 128 plus the number of the signal that ended it. Throws if it runs past `timeout`.
    int wait(std::chrono::milliseconds timeout = patience);

    /// Returns when the process listens on the TCP port. Throws, with its output, if it never does.
    void waitForPort(std::uint16_t port);

    /// What it has written to its standard output and error so far.
    std::string output() const;
    std::string errors() const;

private:
    std::string m_program;
    std::filesystem::path m_folder;
    pid_t m_id = 0;
    std::optional<int> m_exitCode;
};

/// Runs the command to its end and gives its standard output. Throws unless it exits with 0.
std::string run(const Command& command);

/// A process of the sandbox whose name is `name`, such as its X server or its bus daemon. Throws if none runs.
pid_t processNamed(const std::string& name);

/// A loopback port on which nobody listens.
std::uint16_t freePort();

/// Expects `process`, whose end has begun while the disk holds what it writes, to exit with zero within the 2 s that
/// an end may take, and prints how long it took from the end of `what`.
void expectASoonEnd(Process& process, const std::string& what);

} // namespace support
