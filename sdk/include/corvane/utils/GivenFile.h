#pragma once

#include <cstdint>
#include <functional>
#include <stop_token>
#include <string>

// A file that the user names, such as an import, may lie on a share that has stopped answering: its reads then wait
// for ever, and no thread can be made to give them up. Such a file is read on a thread of its own that nobody waits
// for, so that a cancel or the end of the program is never held by it.

namespace corvane::filesystem {

/// What came of reading a file that the user gave.
struct GivenFile
{
    enum class Status
    {
        Read,       ///< `bytes` holds the whole file.
        NotAFile,   ///< A folder, a pipe, a socket, a device or nothing: `problem` says which.
        TooLarge,   ///< Larger than the limit: `problem` gives its size.
        Unreadable, ///< Opening or reading failed: `problem` gives the cause.
        Cancelled,  ///< Stopped before the read had ended.
    };

    /// What lies at the path in place of a file, for `NotAFile`.
    enum class Found
    {
        Nothing,
        Folder,
        Pipe,
        Socket,
        Device,
        Other,
    };

    Status status = Status::Cancelled;
    std::string bytes;
    /// For the log.
    std::string problem;
    Found found = Found::Other;
    /// For `TooLarge`: the file's size, or as much as had been read when it passed the limit, and the limit.
    std::uintmax_t size = 0;
    std::uintmax_t largest = 0;
};

/// Reads the whole regular file at `path`, of at most `largest` bytes, and returns as soon as it is read or `stop` is
/// requested, whichever comes first. A read that is stopped goes on in the background and is thrown away. Any
/// thread may call it.
GivenFile readGivenFile(const std::string& path, std::uintmax_t largest, std::stop_token stop);

/// The same without waiting: `done` gets the outcome on the reader's thread, whenever the read ends, and never
/// `Cancelled`.
void readGivenFile(const std::string& path, std::uintmax_t largest, std::function<void(GivenFile)> done);

} // namespace corvane::filesystem
