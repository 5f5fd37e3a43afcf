#pragma once

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <thread>

namespace support {

/// A file system of one regular file that this process serves, as a network share that has stopped answering:
/// its file can be found, its status read and the file opened, but no read of it ever gets an answer, unless the reader
/// is killed. It is mounted in the sandbox's own mount namespace, for as long as the object lives; when it goes, every
/// read still waiting fails and the mount is taken away.
class StalledMount
{
public:
    /// Mounts it on `folder`, which is made if need be, with a file `name` of `size` bytes.
    StalledMount(std::filesystem::path folder, std::string name, std::uint64_t size);
    ~StalledMount();
    StalledMount(const StalledMount&) = delete;
    StalledMount& operator=(const StalledMount&) = delete;

    std::filesystem::path file() const { return m_folder / m_name; }
    /// How many reads of the file have come, none of which has been answered.
    int heldReads() const { return m_heldReads; }

private:
    void serve();
    void answer(std::uint64_t request, int error, const void* body = nullptr, std::size_t size = 0);

    const std::filesystem::path m_folder;
    const std::string m_name;
    const std::uint64_t m_size;
    int m_device = -1;
    /// Written to end `serve`.
    int m_wakeUp[2] = {-1, -1};
    std::atomic<int> m_heldReads = 0;
    /// The thread that waits for each held read, by the read's number; the server's own.
    std::map<std::uint64_t, std::uint32_t> m_readers;
    std::thread m_server;
};

} // namespace support
