#pragma once

#include <atomic>
#include <filesystem>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace support {

/// A name server on 127.0.0.1:53 that notes every question and answers none, as a resolver behind a dead network
/// does: a lookup then waits for the resolver library's whole time-out. While it lives, /etc/resolv.conf names it,
/// and /etc/hosts no longer knows the maker's hosts, so that a lookup of those reaches it. Only in the sandbox.
///
/// Given `Answers`, it is a name server that works but for some names instead.
class SilentResolver
{
public:
    /// What a name server that works for most names does with some of them.
    struct Answers
    {
        /// Left unanswered, as every name that the sandbox's hosts file does not know is.
        std::vector<std::string> silent;
        /// Refused at once, as by a name server that will not serve them.
        std::vector<std::string> refused;
        /// Answered at once that there is no such name.
        std::vector<std::string> unknown;
    };

    /// Throws if the port or the files cannot be taken.
    SilentResolver();
    /// Answers every other name of the sandbox's hosts file with its IPv4 address, and the hosts file then knows only
    /// localhost, so that each lookup asks this server. A question left unanswered costs the asker one second.
    explicit SilentResolver(const Answers& answers);
    /// Gives the system's files back.
    ~SilentResolver();

    SilentResolver(const SilentResolver&) = delete;
    SilentResolver& operator=(const SilentResolver&) = delete;

    /// The names asked for so far, in order, once for each question.
    std::vector<std::string> questions() const;

private:
    void bindPort();
    void listen();
    /// The reply to `message`, or nothing for a name that it leaves unanswered.
    std::string replyTo(const std::string& message, const std::string& name) const;
    void coverFile(const std::filesystem::path& file, const std::string& text);

    int m_socket = -1;
    std::atomic<bool> m_stopping = false;
    /// The names that it answers, each with its IPv4 address as the 4 bytes of a reply.
    std::map<std::string, std::string> m_hosts;
    /// The outcome that the reply gives each name that it is not to be found by.
    std::map<std::string, unsigned char> m_failures;
    std::vector<std::filesystem::path> m_covered;
    mutable std::mutex m_mutex;
    std::vector<std::string> m_questions;
    std::thread m_listener;
};

} // namespace support
