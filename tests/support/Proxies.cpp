/*
 * Starts tinyproxy or microsocks on a fresh loopback port and returns once it listens. Each class
 * only supplies a function that turns the port into a command; the shared ProxyProcess constructor
 * picks the port, calls the function and waits.
 */
#include "Proxies.h"

#include "Files.h"

namespace support {
namespace {

/// In a mount namespace of its own, the proxy keeps the sandbox's hosts file when a test puts another in its place.
Command withOwnNames(Command command)
{
    // Without a fork option, unshare replaces itself with the command, so the process id that
    // Process kills is the proxy's own.
    command.insert(command.begin(), {"unshare", "--mount"});
    return command;
}

Command prepareTinyproxy(std::uint16_t port, const ProxyLogin& login, const std::string& outgoingAddress)
{
    std::string configuration = "Listen 127.0.0.1\nTimeout 600\nLogLevel Connect\nPort " + std::to_string(port) + "\n";
    if (!login.user.empty())
        configuration += "BasicAuth " + login.user + " " + login.password + "\n";
    // This is the source address of the proxy's connections to servers, separate from the address
    // it listens on.
    if (!outgoingAddress.empty())
        configuration += "Bind " + outgoingAddress + "\n";
    const auto file = makeTemporaryFolder() / "tinyproxy.conf";
    writeFile(file, configuration);
    // The -d option keeps tinyproxy in the foreground, where Process can watch and kill it.
    return withOwnNames({"tinyproxy", "-d", "-c", file});
}

Command prepareMicrosocks(std::uint16_t port, const ProxyLogin& login, const std::string& outgoingAddress)
{
    Command command{"microsocks", "-i", "127.0.0.1", "-p", std::to_string(port)};
    if (!login.user.empty())
        command.insert(command.end(), {"-u", login.user, "-P", login.password});
    if (!outgoingAddress.empty())
        command.insert(command.end(), {"-b", outgoingAddress});
    return withOwnNames(std::move(command));
}

} // namespace

// m_process is built from m_port, so the class must declare m_port first.
ProxyProcess::ProxyProcess(const std::function<Command(std::uint16_t)>& prepare)
    : m_port(freePort()), m_process(prepare(m_port))
{
    m_process.waitForPort(m_port);
}

// Capturing by reference holds because the base constructor calls the function before it returns,
// while both arguments still exist.
Tinyproxy::Tinyproxy(const ProxyLogin& login, const std::string& outgoingAddress)
    : ProxyProcess([&](std::uint16_t port) { return prepareTinyproxy(port, login, outgoingAddress); })
{}

Microsocks::Microsocks(const ProxyLogin& login, const std::string& outgoingAddress)
    : ProxyProcess([&](std::uint16_t port) { return prepareMicrosocks(port, login, outgoingAddress); })
{}

} // namespace support
