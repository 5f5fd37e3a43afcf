#pragma once

#include <atomic>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace support {

/// A name server on 127.0.0.1:53 that notes every question and answers none, as a resolver behind a dead network
/// does: a lookup then waits for the resolver library's whole time-out. While it lives, /etc/resolv.conf names it,
/// and /etc/hosts no longer knows the maker's hosts, so that a lookup of those reaches it. Only in the sandbox.
class SilentResolver
{
public:
    /// Throws if the port or the files cannot be taken.
    SilentResolver();
    /// Gives the system's files back.
    ~SilentResolver();

    SilentResolver(const SilentResolver&) = delete;
    SilentResolver& operator=(const SilentResolver&) = delete;

    /// The names asked for so far, in order, once for each question.
    std::vector<std::string> questions() const;

private:
    void listen();
    void coverFile(const std::filesystem::path& file, const std::string& text);

    int m_socket = -1;
    std::atomic<bool> m_stopping = false;
    std::vector<std::filesystem::path> m_covered;
    mutable std::mutex m_mutex;
    std::vector<std::string> m_questions;
    std::thread m_listener;
};

} // namespace support
