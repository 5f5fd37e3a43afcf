#include "AccessibilityBus.h"

#include <cctype>
#include <exception>
#include <filesystem>
#include <fstream>
#include <optional>

#include <signal.h>

namespace support {
namespace {

std::string field(const std::filesystem::path& process, const char* file)
{
    std::string value;
    std::getline(std::ifstream(process / file), value);
    return value;
}

/// The state and the parent's id, from the status line; the name before them may hold spaces. None for a process
/// that has gone meanwhile, whose status reads empty.
std::optional<std::pair<char, pid_t>> stateAndParent(const std::filesystem::path& process)
{
    const std::string stat = field(process, "stat");
    const std::size_t end = stat.rfind(')');
    if (end == std::string::npos || stat.size() < end + 5)
        return std::nullopt;
    return std::pair{stat[end + 2], pid_t(std::stoi(stat.substr(end + 4)))};
}

bool running(pid_t process)
{
    const auto status = stateAndParent("/proc/" + std::to_string(process));
    return status && status->first != 'Z';
}

/// The live process of the sandbox named `name` whose parent, unless `parent` is 0, is `parent`; 0 while there is none.
pid_t liveProcessNamed(const std::string& name, pid_t parent)
{
    for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
        if (!std::isdigit(entry.path().filename().string().front()) || field(entry.path(), "comm") != name)
            continue;
        const auto status = stateAndParent(entry.path());
        if (status && status->first != 'Z' && (parent == 0 || status->second == parent))
            return std::stoi(entry.path().filename().string());
    }
    return 0;
}

std::string call(const std::string& bus, const std::string& destination, const std::string& path,
                 const std::string& method)
{
    return run(
        {"dbus-send", bus, "--print-reply=literal", "--reply-timeout=5000", "--dest=" + destination, path, method});
}

} // namespace

AccessibilityBus::AccessibilityBus()
    : m_launcher(std::make_unique<Process>(Command{"/usr/libexec/at-spi-bus-launcher", "--launch-immediately"}))
{
    // Not yet there while the launcher starts.
    const bool registered = waitUntil([&] {
        try {
            m_address = call("--session", "org.a11y.Bus", "/org/a11y/bus", "org.a11y.Bus.GetAddress");
        } catch (const std::exception&) {
        }
        return !m_address.empty();
    });
    if (!registered)
        throw std::runtime_error("the accessibility bus's launcher did not start:\n" + m_launcher->errors());
    m_address = m_address.substr(m_address.find_first_not_of(' '));
    m_address = m_address.substr(0, m_address.find_last_not_of(" \n") + 1);
    // The bus starts its registry for the first question to it.
    call("--bus=" + m_address, "org.a11y.atspi.Registry", "/org/a11y/atspi/registry", "org.freedesktop.DBus.Peer.Ping");
    m_daemon = liveProcessNamed("dbus-daemon", m_launcher->id());
    // It leaves the bus that started it, for the sandbox's first process.
    m_registry = liveProcessNamed("at-spi2-registr", 0);
    if (m_daemon == 0 || m_registry == 0)
        throw std::runtime_error("the accessibility bus's daemon or registry was not found");
}

AccessibilityBus::~AccessibilityBus()
{
    for (const pid_t part : {m_registry, m_daemon})
        kill(part, SIGKILL);
    // The next bus of the sandbox finds none of these.
    for (const pid_t part : {m_registry, m_daemon})
        if (!waitUntil([part] { return !running(part); }))
            std::terminate();
}

void AccessibilityBus::pause(Part part)
{
    kill(process(part), SIGSTOP);
}

pid_t AccessibilityBus::process(Part part) const
{
    switch (part) {
    case Part::Launcher:
        return m_launcher->id();
    case Part::Daemon:
        return m_daemon;
    case Part::Registry:
        return m_registry;
    }
    return 0;
}

std::string AccessibilityBus::applications() const
{
    return call("--bus=" + m_address, "org.a11y.atspi.Registry", "/org/a11y/atspi/accessible/root",
                "org.a11y.atspi.Accessible.GetChildren");
}

} // namespace support
