#pragma once

#include <corvane/utils/GivenFile.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <span>
#include <stop_token>
#include <string>

namespace corvane::filesystem {

/// A regular file that the user gave, read piece by piece where its whole is too large to hold, such as a video. As
/// with `readGivenFile`, the file is opened and read on a thread of its own that nobody waits for: each call returns
/// as soon as its answer comes or `stop` is requested, so that a share that has stopped answering holds neither a
/// cancel nor the end of the program. One thread at a time may call.
class GivenFileReader
{
public:
    /// Opens the file, and returns once it is open, cannot be, or `stop` is requested.
    GivenFileReader(const std::string& path, std::stop_token stop);
    /// Returns at once: a read that is still waiting ends on its own, and its bytes are thrown away.
    ~GivenFileReader();

    GivenFileReader(const GivenFileReader&) = delete;
    GivenFileReader& operator=(const GivenFileReader&) = delete;

    /// `Read` for as long as the file can be read. Otherwise `NotAFile`, `Unreadable` or `Cancelled`, and `problem`
    /// tells what, for the log.
    GivenFile::Status status() const { return m_status.status; }
    const std::string& problem() const { return m_status.problem; }

    std::uint64_t size() const { return m_size; }

    /// Reads at most `buffer.size()` bytes at `offset` and gives their count, 0 at the end of the file; or -1 once
    /// the file cannot be read, when `status` tells why.
    std::ptrdiff_t read(std::uint64_t offset, std::span<char> buffer);

private:
    struct Shared;

    /// Opens the file and then answers each request in turn, until the caller has gone.
    static void serve(const std::shared_ptr<Shared>& shared, const std::string& path);
    void wait(std::unique_lock<std::mutex>& lock, const std::function<bool()>& answered);

    const std::shared_ptr<Shared> m_shared;
    const std::stop_token m_stop;
    GivenFile m_status{GivenFile::Status::Read, {}, {}};
    std::uint64_t m_size = 0;
};

} // namespace corvane::filesystem
