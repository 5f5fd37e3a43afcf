/*
 * Binds a listening Unix socket and takes an exclusive lock in the given folder, and holds both
 * until destruction. Construction does not throw when a system call fails; planted() tells whether
 * every step succeeded.
 */
#include "PlantedChannel.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace support {

PlantedChannel::PlantedChannel(const std::filesystem::path& folder)
    : m_socket(::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0)),
      m_lock(::open((folder / "owner.lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666))
{
    // The zeroed path supplies the terminator, which copy does not write; hence the limit of one
    // byte less than the array.
    sockaddr_un address = {.sun_family = AF_UNIX, .sun_path = {}};
    (folder / "socket").string().copy(address.sun_path, sizeof address.sun_path - 1);
    m_planted = ::bind(m_socket, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0 &&
                ::listen(m_socket, 8) == 0 && ::flock(m_lock, LOCK_EX) == 0;
}

PlantedChannel::~PlantedChannel()
{
    ::close(m_socket);
    ::close(m_lock);
}

bool PlantedChannel::reached() const
{
    // The socket is non-blocking, so this returns at once when no connection waits.
    const int peer = ::accept(m_socket, nullptr, nullptr);
    if (peer >= 0)
        ::close(peer);
    return peer >= 0;
}

} // namespace support
