#pragma once

#include "Process.h"

#include <functional>

namespace support {

/// What a proxy demands of its clients; nothing if the user is empty.
struct ProxyLogin
{
    std::string user;
    std::string password;
};

/// A real proxy server on 127.0.0.1. It listens once it is constructed, or the constructor throws. It looks names up
/// in the sandbox's hosts file, even where the test has put a `HostsFile` in its place.
class ProxyProcess
{
public:
    std::uint16_t port() const { return m_port; }

    /// The proxy's own record of the connections it was asked for.
    std::string log() const { return m_process.output() + m_process.errors(); }

protected:
    /// `prepare` gives the command that serves on the port.
    explicit ProxyProcess(const std::function<Command(std::uint16_t port)>& prepare);

private:
    std::uint16_t m_port;
    Process m_process;
};

/// An HTTP proxy that also tunnels. Its configuration allows only letters, digits and "-._" in the login.
struct Tinyproxy : ProxyProcess
{
    /// With an `outgoingAddress` of the loopback range, such as "127.0.0.2", the servers that it reaches can tell
    /// its connections from direct ones.
    explicit Tinyproxy(const ProxyLogin& login = {}, const std::string& outgoingAddress = {});
};

/// A SOCKS5 proxy.
struct Microsocks : ProxyProcess
{
    /// `outgoingAddress` as for Tinyproxy.
    explicit Microsocks(const ProxyLogin& login = {}, const std::string& outgoingAddress = {});
};

} // namespace support
