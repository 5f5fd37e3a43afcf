#pragma once

#include "Process.h"

#include <memory>
#include <string>

namespace support {

/// The desktop's accessibility bus as its launcher starts it on the session bus, with the registry on it running, each
/// of the three of which can be paused as with SIGSTOP. Needs a session bus, such as the sandbox's desktop.
class AccessibilityBus
{
public:
    enum class Part
    {
        /// The launcher on the session bus, which programs ask where the bus is.
        Launcher,
        /// The bus's own daemon.
        Daemon,
        /// The registry on the bus, with which programs register to be read.
        Registry,
    };

    /// Throws if a part does not start.
    AccessibilityBus();
    /// Ends all three.
    ~AccessibilityBus();
    AccessibilityBus(const AccessibilityBus&) = delete;
    AccessibilityBus& operator=(const AccessibilityBus&) = delete;

    /// In the form of the bus address variables.
    std::string address() const { return m_address; }

    void pause(Part part);
    pid_t process(Part part) const;

    /// The names on the bus of the applications that have registered with the registry to be read.
    std::string applications() const;

private:
    std::unique_ptr<Process> m_launcher;
    std::string m_address;
    pid_t m_daemon = 0;
    pid_t m_registry = 0;
};

} // namespace support
