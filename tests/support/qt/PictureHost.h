#pragma once

#include <support/ScriptedPeer.h>

#include <QStringList>

#include <mutex>
#include <string>
#include <vector>

namespace support {

/// A web server on port 8080 of loopback, where the hosts of the test world such as one.test lead, that answers each
/// request with a picture of one pixel and keeps the target of each: it tells whether anything asked it for what a
/// text names.
class PictureHost
{
public:
    static constexpr std::uint16_t port = 8080;

    PictureHost();

    /// What was asked for, in the order of the requests.
    QStringList targets() const;

private:
    void answer(PeerConnection& connection);

    const std::string m_picture;
    mutable std::mutex m_mutex;
    std::vector<std::string> m_targets;
    ScriptedPeer m_peer;
};

} // namespace support
