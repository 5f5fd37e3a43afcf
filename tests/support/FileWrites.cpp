/*
 * Lets the kernel queue an inotify event for each entry made in or moved into the folder; `take`
 * empties that queue and counts the events of one name, so those of other names are lost to later
 * calls.
 */
#include "FileWrites.h"

#include <sys/inotify.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <stdexcept>
#include <system_error>

namespace support {

FileWrites::FileWrites(const std::filesystem::path& folder) : m_descriptor(inotify_init1(IN_NONBLOCK | IN_CLOEXEC))
{
    if (m_descriptor < 0)
        throw std::system_error(errno, std::generic_category(), "inotify_init1");
    std::filesystem::create_directories(folder);
    if (inotify_add_watch(m_descriptor, folder.c_str(), IN_CREATE | IN_MOVED_TO) < 0) {
        // Saved first, as `close` may overwrite `errno`.
        const int error = errno;
        close(m_descriptor);
        throw std::system_error(error, std::generic_category(), "inotify_add_watch " + folder.string());
    }
}

FileWrites::~FileWrites()
{
    close(m_descriptor);
}

int FileWrites::take(const std::string& name)
{
    int count = 0;
    alignas(inotify_event) std::array<char, 16 * 1024> buffer;
    for (;;) {
        const ssize_t length = read(m_descriptor, buffer.data(), buffer.size());
        // The descriptor does not block, so EAGAIN means that the queue is empty.
        if (length < 0 && errno == EAGAIN)
            return count;
        if (length <= 0)
            throw std::system_error(errno, std::generic_category(), "reading inotify events");
        for (ssize_t offset = 0; offset < length;) {
            const auto* event = reinterpret_cast<const inotify_event*>(buffer.data() + offset);
            if (event->len > 0 && name == event->name)
                ++count;
            // Events vary in size: `len` counts the name with its padding of nulls, and is 0
            // without a name.
            offset += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
        }
    }
}

} // namespace support
