#include "SilentResolver.h"

#include "Files.h"
#include "Process.h"

#include <corvane/Addresses.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <sstream>
#include <stdexcept>

namespace support {
namespace {

namespace fs = std::filesystem;

constexpr std::uint16_t dnsPort = 53;
/// How often the listener looks whether it is to stop.
constexpr timeval pollInterval{.tv_sec = 0, .tv_usec = 100'000};
/// A question's name follows the message's fixed header.
constexpr std::size_t headerSize = 12;

/// The dotted name of the first question in a message; empty if the message is cut short.
std::string questionName(const unsigned char* message, std::size_t size)
{
    std::string name;
    for (std::size_t at = headerSize; at < size;) {
        const std::size_t length = message[at++];
        if (length == 0)
            return name;
        if (at + length > size)
            break;
        if (!name.empty())
            name += '.';
        name.append(reinterpret_cast<const char*>(message + at), length);
        at += length;
    }
    return {};
}

/// The lines of the hosts file without the names of the maker's hosts.
std::string hostsWithoutMaker(const std::string& hosts)
{
    const std::string domain = corvane::addresses::makerDomain;
    std::istringstream lines(hosts);
    std::string kept;
    for (std::string line; std::getline(lines, line);) {
        std::istringstream words(line);
        std::string word;
        std::string rest;
        std::size_t names = 0;
        words >> word;
        const std::string address = word;
        while (words >> word) {
            if (word == domain || word.ends_with('.' + domain))
                continue;
            rest += ' ' + word;
            ++names;
        }
        if (names > 0)
            kept += address + rest + '\n';
    }
    return kept;
}

} // namespace

SilentResolver::SilentResolver() : m_socket(socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0))
{
    sockaddr_in address{.sin_family = AF_INET, .sin_port = htons(dnsPort), .sin_addr = {htonl(INADDR_LOOPBACK)}};
    if (m_socket < 0 || bind(m_socket, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
        setsockopt(m_socket, SOL_SOCKET, SO_RCVTIMEO, &pollInterval, sizeof pollInterval) != 0) {
        const std::string reason = std::strerror(errno);
        if (m_socket >= 0)
            close(m_socket);
        throw std::runtime_error("The silent resolver cannot listen: " + reason);
    }
    coverFile("/etc/resolv.conf", "nameserver 127.0.0.1\n");
    coverFile("/etc/hosts", hostsWithoutMaker(readFile("/etc/hosts")));
    m_listener = std::thread(&SilentResolver::listen, this);
}

SilentResolver::~SilentResolver()
{
    for (auto file = m_covered.rbegin(); file != m_covered.rend(); ++file)
        run({"umount", file->string()});
    m_stopping = true;
    m_listener.join();
    close(m_socket);
}

std::vector<std::string> SilentResolver::questions() const
{
    const std::lock_guard lock(m_mutex);
    return m_questions;
}

void SilentResolver::listen()
{
    std::array<unsigned char, 512> message{};
    while (!m_stopping) {
        const ssize_t size = recv(m_socket, message.data(), message.size(), 0);
        if (size <= 0)
            continue; // Nothing came within the interval.
        const std::lock_guard lock(m_mutex);
        m_questions.push_back(questionName(message.data(), static_cast<std::size_t>(size)));
    }
}

void SilentResolver::coverFile(const fs::path& file, const std::string& text)
{
    const fs::path replacement = makeTemporaryFolder() / file.filename();
    writeFile(replacement, text);
    run({"mount", "--bind", replacement.string(), file.string()});
    m_covered.push_back(file);
}

} // namespace support
