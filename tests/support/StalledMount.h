#pragma once

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <thread>
#include <vector>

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
    /// From now on no look at the file gets an answer either, as on a share that answers nothing: neither finding it
    /// nor reading its status, such as its size.
    void holdStatus() { m_statusHeld = true; }
    /// How many looks at the file have come since `holdStatus`, none of which has been answered.
    int heldLooks() const { return m_heldLooks; }
    /// Runs `work` on the calling thread while the looks are held; false if it has not returned within the patience
    /// of the tests, when the held looks fail, so that a test whose work waits for the share ends instead of waiting
    /// for good: a thread of this process that waits for the mount cannot be killed while the mount lives.
    bool returnsWhileLooksAreHeld(const std::function<void()>& work);

private:
    void serve();
    /// Fails every look held so far, and lets the later ones through.
    void failHeldLooks();
    void answer(std::uint64_t request, int error, const void* body = nullptr, std::size_t size = 0);

    const std::filesystem::path m_folder;
    const std::string m_name;
    const std::uint64_t m_size;
    int m_device = -1;
    /// Written to end `serve`.
    int m_wakeUp[2] = {-1, -1};
    std::atomic<int> m_heldReads = 0;
    std::atomic<bool> m_statusHeld = false;
    std::atomic<int> m_heldLooks = 0;
    /// The thread that waits for each held request, by the request's number; the server's own.
    std::map<std::uint64_t, std::uint32_t> m_readers;
    /// The numbers of the held looks; the server's own.
    std::vector<std::uint64_t> m_looks;
    std::thread m_server;
};

} // namespace support
