#pragma once

#include <support/Certificate.h>
#include <support/ScriptedPeer.h>

#include <QString>
#include <QUrl>

#include <atomic>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <thread>
#include <vector>

namespace support {

/// The bodies of pictures that no picture has: for the network, a server on port 443 of loopback, where the sandbox's
/// names lead, over HTTPS; for the disk, files in a folder of their own. Each kind comes whole as a small picture, as a
/// body of no length that never ends, and as one far larger than any picture. A body that is not whole is sent only
/// until the reader stops taking it, or `givenUpAt` bytes, after which the peer says nothing more: the test fails by
/// waiting, not by filling the memory.
class PictureBodies
{
public:
    enum Body
    {
        Whole,
        Endless,
        Huge,
        /// A byte every tenth of a second, without end: for the deadline.
        Trickling
    };

    static constexpr std::uint64_t givenUpAt = 256 * 1024 * 1024;
    /// How long the huge body says it is.
    static constexpr std::uint64_t hugeLength = 10ULL * 1024 * 1024 * 1024;

    PictureBodies();
    ~PictureBodies();
    PictureBodies(const PictureBodies&) = delete;
    PictureBodies& operator=(const PictureBodies&) = delete;

    /// On one of the sandbox's names. Any path that ends with the same file name has the same body.
    static QUrl network(Body body);
    /// A file address: the endless and the trickling body come through pipes.
    QUrl file(Body body) const;

    /// How many answers the server began.
    int answers() const { return m_answers; }
    /// The most bytes of a body that the server or the pipe sent before the reader stopped taking them.
    std::uint64_t mostSent() const { return m_mostSent; }

private:
    void answer(PeerConnection& connection);
    void note(std::uint64_t sent);
    void feedPipe(Body body);

    const std::string m_picture;
    const Certificate m_certificate;
    const std::filesystem::path m_folder;
    std::atomic<int> m_answers = 0;
    std::atomic<std::uint64_t> m_mostSent = 0;
    std::mutex m_mutex;
    std::condition_variable m_ended;
    bool m_ending = false;
    ScriptedPeer m_peer;
    /// Of the endless body and of the trickling one.
    std::vector<std::thread> m_pipeFeeders;
};

} // namespace support
