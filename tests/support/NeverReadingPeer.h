#pragma once

#include <cstdint>

namespace support {

/// A port on 127.0.0.1 whose connections the system accepts and nobody ever takes: whatever a client sends there stays
/// unread, and no byte comes back, as from a server that has hung.
class NeverReadingPeer
{
public:
    /// Throws if it cannot listen.
    NeverReadingPeer();
    ~NeverReadingPeer();
    NeverReadingPeer(const NeverReadingPeer&) = delete;
    NeverReadingPeer& operator=(const NeverReadingPeer&) = delete;

    std::uint16_t port() const { return m_port; }

private:
    int m_listener;
    std::uint16_t m_port;
};

} // namespace support
