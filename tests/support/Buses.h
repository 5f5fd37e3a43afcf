#pragma once

#include "Process.h"

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>

namespace support {

/// A message bus that accepts connections and never answers, as a hung daemon does: the system queues the connections
/// and what is sent on them, and nobody reads it.
class SilentBus
{
public:
    SilentBus();
    ~SilentBus();
    SilentBus(const SilentBus&) = delete;
    SilentBus& operator=(const SilentBus&) = delete;

    /// In the form of the bus address variables.
    std::string address() const { return "unix:path=" + m_path.string(); }

private:
    std::filesystem::path m_path;
    int m_socket;
};

/// A bus daemon of its own, with no services, that can be paused and resumed as with SIGSTOP and SIGCONT.
class OwnBus
{
public:
    OwnBus();

    std::string address() const { return m_address; }
    void pause();
    void resume();
    /// The daemon's process.
    pid_t process() const { return m_daemon->id(); }

private:
    std::filesystem::path m_folder;
    std::unique_ptr<Process> m_daemon;
    std::string m_address;
};

/// Stands between the clients and a bus at `target`, a socket path, and hands on each of the bus's answers `delay`
/// after it came, as a bus on a slow or loaded machine answers.
class SlowBus
{
public:
    SlowBus(std::filesystem::path target, std::chrono::milliseconds delay);
    ~SlowBus();
    SlowBus(const SlowBus&) = delete;
    SlowBus& operator=(const SlowBus&) = delete;

    std::string address() const { return "unix:path=" + m_path.string(); }
    /// How many clients have connected so far.
    size_t clients() const;

private:
    struct Relay;
    std::unique_ptr<Relay> m_relay;
    std::filesystem::path m_path;
};

} // namespace support
