#include "Proxies.h"

#include "Files.h"

namespace support {
namespace {

Command prepareTinyproxy(std::uint16_t port, const ProxyLogin& login)
{
    std::string configuration = "Listen 127.0.0.1\nTimeout 600\nLogLevel Connect\nPort " + std::to_string(port) + "\n";
    if (!login.user.empty())
        configuration += "BasicAuth " + login.user + " " + login.password + "\n";
    const auto file = makeTemporaryFolder() / "tinyproxy.conf";
    writeFile(file, configuration);
    return {"tinyproxy", "-d", "-c", file};
}

Command prepareMicrosocks(std::uint16_t port, const ProxyLogin& login)
{
    Command command{"microsocks", "-i", "127.0.0.1", "-p", std::to_string(port)};
    if (!login.user.empty())
        command.insert(command.end(), {"-u", login.user, "-P", login.password});
    return command;
}

} // namespace

ProxyProcess::ProxyProcess(Command (*prepare)(std::uint16_t, const ProxyLogin&), const ProxyLogin& login)
    : m_port(freePort()), m_process(prepare(m_port, login))
{
    m_process.waitForPort(m_port);
}

Tinyproxy::Tinyproxy(const ProxyLogin& login) : ProxyProcess(prepareTinyproxy, login) {}

Microsocks::Microsocks(const ProxyLogin& login) : ProxyProcess(prepareMicrosocks, login) {}

} // namespace support
