#pragma once

#include <memory>
#include <string>

namespace corvane::dravelin {

/// The mark that a running program uses the library in an output folder: a lock on the folder itself, which every
/// copy of the program takes before it opens the library or moves the folder, and which ends with the process. Within
/// one process the lock is shared: the core and the settings that back the folder up hold the same one. Any thread.
class LibraryLock
{
public:
    /// Takes the folder's lock, or shares the one that this process holds already. Null if another process holds it.
    /// Throws `std::system_error` if the folder cannot be opened.
    static std::shared_ptr<LibraryLock> acquire(const std::string& folder);
    /// The lock that this process holds on the folder, or null.
    static std::shared_ptr<LibraryLock> held(const std::string& folder);

    LibraryLock(const LibraryLock&) = delete;
    LibraryLock& operator=(const LibraryLock&) = delete;
    ~LibraryLock();

private:
    explicit LibraryLock(int descriptor);

    const int m_descriptor;
};

} // namespace corvane::dravelin
