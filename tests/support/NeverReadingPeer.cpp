/*
 * Listens on a loopback port but never calls accept, so the kernel completes connections that no
 * code here reads from. The socket stays open until the destructor closes it.
 */
#include "NeverReadingPeer.h"

#include <cerrno>
#include <system_error>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace support {

NeverReadingPeer::NeverReadingPeer() : m_listener(socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0))
{
    // Port 0 lets the kernel choose a free port; getsockname then writes the choice back into this
    // address.
    sockaddr_in address{.sin_family = AF_INET, .sin_port = 0, .sin_addr = {htonl(INADDR_LOOPBACK)}};
    socklen_t size = sizeof address;
    // The backlog takes the connections that are never accepted.
    if (m_listener < 0 || bind(m_listener, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
        listen(m_listener, SOMAXCONN) != 0 ||
        getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &size) != 0) {
        // Saved first, because close may overwrite errno. The destructor does not run after a
        // throwing constructor, so the socket is closed here.
        const int error = errno;
        if (m_listener >= 0)
            close(m_listener);
        throw std::system_error(error, std::generic_category(), "cannot listen");
    }
    m_port = ntohs(address.sin_port);
}

NeverReadingPeer::~NeverReadingPeer()
{
    close(m_listener);
}

} // namespace support
