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
/// After the name, a question holds its type and class.
constexpr std::size_t typeAndClassSize = 4;
constexpr std::uint16_t addressType = 1;
constexpr unsigned char unknownNameCode = 3;
constexpr unsigned char refusedCode = 5;
/// One second per question, and one question per name server, so that a silent one costs a lookup one second.
constexpr char quickResolverOptions[] = "options timeout:1 attempts:1\n";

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

/// Where the first question of a message ends; 0 if the message is cut short.
std::size_t questionEnd(const std::string& message)
{
    std::size_t at = headerSize;
    while (at < message.size() && message[at] != 0)
        at += 1 + static_cast<unsigned char>(message[at]);
    at += 1 + typeAndClassSize;
    return at <= message.size() ? at : 0;
}

void appendNumber(std::string& message, std::uint16_t number)
{
    message += static_cast<char>(number >> 8);
    message += static_cast<char>(number & 0xff);
}

/// Each IPv4 address of the hosts file, as the 4 bytes of a reply, by the names that it gives it.
std::map<std::string, std::string> addressesOf(const std::string& hosts)
{
    std::map<std::string, std::string> addresses;
    std::istringstream lines(hosts);
    for (std::string line; std::getline(lines, line);) {
        std::istringstream words(line);
        std::string word;
        in_addr address{};
        if (!(words >> word) || inet_pton(AF_INET, word.c_str(), &address) != 1)
            continue;
        while (words >> word)
            addresses.emplace(word, std::string(reinterpret_cast<const char*>(&address), sizeof address));
    }
    return addresses;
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

SilentResolver::SilentResolver()
{
    bindPort();
    coverFile("/etc/resolv.conf", "nameserver 127.0.0.1\n");
    coverFile("/etc/hosts", hostsWithoutMaker(readFile("/etc/hosts")));
    m_listener = std::thread(&SilentResolver::listen, this);
}

SilentResolver::SilentResolver(const Answers& answers)
{
    bindPort();
    m_hosts = addressesOf(readFile("/etc/hosts"));
    for (const std::string& name : answers.silent)
        m_hosts.erase(name);
    for (const std::string& name : answers.refused)
        m_failures.emplace(name, refusedCode);
    for (const std::string& name : answers.unknown)
        m_failures.emplace(name, unknownNameCode);
    coverFile("/etc/resolv.conf", std::string("nameserver 127.0.0.1\n") + quickResolverOptions);
    coverFile("/etc/hosts", "127.0.0.1 localhost\n");
    m_listener = std::thread(&SilentResolver::listen, this);
}

void SilentResolver::bindPort()
{
    m_socket = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{.sin_family = AF_INET, .sin_port = htons(dnsPort), .sin_addr = {htonl(INADDR_LOOPBACK)}};
    if (m_socket < 0 || bind(m_socket, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
        setsockopt(m_socket, SOL_SOCKET, SO_RCVTIMEO, &pollInterval, sizeof pollInterval) != 0) {
        const std::string reason = std::strerror(errno);
        if (m_socket >= 0)
            close(m_socket);
        throw std::runtime_error("The silent resolver cannot listen: " + reason);
    }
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
    std::array<unsigned char, 512> buffer{};
    while (!m_stopping) {
        sockaddr_storage asker{};
        socklen_t askerSize = sizeof asker;
        const ssize_t size =
            recvfrom(m_socket, buffer.data(), buffer.size(), 0, reinterpret_cast<sockaddr*>(&asker), &askerSize);
        if (size <= 0)
            continue; // Nothing came within the interval.
        const std::string message(reinterpret_cast<const char*>(buffer.data()), static_cast<std::size_t>(size));
        const std::string name = questionName(buffer.data(), message.size());
        {
            const std::lock_guard lock(m_mutex);
            m_questions.push_back(name);
        }
        if (const std::string reply = replyTo(message, name); !reply.empty())
            sendto(m_socket, reply.data(), reply.size(), 0, reinterpret_cast<const sockaddr*>(&asker), askerSize);
    }
}

std::string SilentResolver::replyTo(const std::string& message, const std::string& name) const
{
    const std::size_t end = questionEnd(message);
    const auto failure = m_failures.find(name);
    const bool fails = failure != m_failures.end();
    const auto address = m_hosts.find(name);
    if (end == 0 || (!fails && address == m_hosts.end()))
        return {};
    const bool recursionDesired = (message[2] & 0x01) != 0;
    const std::uint16_t type = static_cast<std::uint16_t>(static_cast<unsigned char>(message[end - 4]) << 8 |
                                                          static_cast<unsigned char>(message[end - 3]));
    const bool givesAddress = !fails && type == addressType;

    std::string reply = message.substr(0, 2);                            // the question's id
    reply += static_cast<char>(0x80 | (recursionDesired ? 0x01 : 0x00)); // a reply, to the question asked
    reply += static_cast<char>(0x80 | (fails ? failure->second : 0));    // recursion available; the outcome
    appendNumber(reply, 1);                                              // questions
    appendNumber(reply, givesAddress ? 1 : 0);                           // answers
    appendNumber(reply, 0);                                              // authorities
    appendNumber(reply, 0);                                              // additions
    reply += message.substr(headerSize, end - headerSize);
    if (givesAddress) {
        appendNumber(reply, 0xc000 | headerSize); // the name, as it stands in the question
        appendNumber(reply, addressType);
        appendNumber(reply, 1);  // the Internet class
        appendNumber(reply, 0);  // time to live, high half
        appendNumber(reply, 60); // and low half: a minute
        appendNumber(reply, static_cast<std::uint16_t>(address->second.size()));
        reply += address->second;
    }
    return reply;
}

void SilentResolver::coverFile(const fs::path& file, const std::string& text)
{
    const fs::path replacement = makeTemporaryFolder() / file.filename();
    writeFile(replacement, text);
    run({"mount", "--bind", replacement.string(), file.string()});
    m_covered.push_back(file);
}

} // namespace support
