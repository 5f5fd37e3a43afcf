#include <corvane/downloader/LibraryLock.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <map>
#include <mutex>
#include <system_error>
#include <utility>

namespace corvane::dravelin {
namespace {

/// A folder, as the file system knows it whatever its path.
using FolderKey = std::pair<dev_t, ino_t>;

std::mutex registryMutex;
std::map<FolderKey, std::weak_ptr<LibraryLock>> registry;

FolderKey keyOf(int descriptor)
{
    struct stat status = {};
    if (fstat(descriptor, &status) != 0)
        throw std::system_error(errno, std::generic_category(), "fstat");
    return {status.st_dev, status.st_ino};
}

/// A descriptor that closes itself unless it is handed on.
struct Descriptor
{
    explicit Descriptor(const std::string& folder) : value(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC))
    {
        if (value < 0)
            throw std::system_error(errno, std::generic_category(), "open " + folder);
    }
    ~Descriptor()
    {
        if (value >= 0)
            ::close(value);
    }
    int release() { return std::exchange(value, -1); }

    int value;
};

std::shared_ptr<LibraryLock> findHeld(const FolderKey& key)
{
    const auto found = registry.find(key);
    return found == registry.end() ? nullptr : found->second.lock();
}

} // namespace

std::shared_ptr<LibraryLock> LibraryLock::acquire(const std::string& folder)
{
    Descriptor descriptor(folder);
    const FolderKey key = keyOf(descriptor.value);
    const std::lock_guard lock(registryMutex);
    if (std::shared_ptr<LibraryLock> held = findHeld(key))
        return held;
    // A lock of the open file, unlike SQLite's locks of the process, which closing any descriptor of the file drops.
    if (flock(descriptor.value, LOCK_EX | LOCK_NB) != 0) {
        if (errno == EWOULDBLOCK)
            return nullptr;
        throw std::system_error(errno, std::generic_category(), "flock " + folder);
    }
    std::shared_ptr<LibraryLock> taken(new LibraryLock(descriptor.release()));
    registry[key] = taken;
    return taken;
}

std::shared_ptr<LibraryLock> LibraryLock::held(const std::string& folder)
{
    try {
        const Descriptor descriptor(folder);
        const std::lock_guard lock(registryMutex);
        return findHeld(keyOf(descriptor.value));
    } catch (const std::system_error&) {
        return nullptr;
    }
}

LibraryLock::LibraryLock(int descriptor) : m_descriptor(descriptor) {}

LibraryLock::~LibraryLock()
{
    // Closing the only descriptor of the open file ends its lock. The registry's entry has expired with this object.
    ::close(m_descriptor);
}

} // namespace corvane::dravelin
