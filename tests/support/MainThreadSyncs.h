#pragma once

#include <string>
#include <vector>

namespace support {

/// Records the disk syncs (`fsync`, `fdatasync`) that the process's main thread makes: the window's thread, which
/// must wait for no disk. A test that uses it has this file's own two functions put in front of the C library's, for
/// every library of the process; they record and then sync as asked.
class MainThreadSyncs
{
public:
    /// Starts a record of its own, empty.
    MainThreadSyncs();
    ~MainThreadSyncs();
    MainThreadSyncs(const MainThreadSyncs&) = delete;
    MainThreadSyncs& operator=(const MainThreadSyncs&) = delete;

    /// The paths of the files synced on the main thread since the last call, or since the start.
    std::vector<std::string> take();
};

} // namespace support
