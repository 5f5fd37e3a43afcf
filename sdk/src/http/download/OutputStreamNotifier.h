#pragma once

#include <corvane/http/output/OutputStream.h>

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

namespace corvane {

/// The lock and the cancel mark that a ranged download shares with its requests and its output, which may outlive it.
struct AsyncToken
{
    /// Recursive, because the owner may call the download from inside its callbacks.
    std::recursive_mutex mutex;
    bool canceled = false;
};

/// Stands between the requests of a ranged download and its target: counts what is written, holds each answer's first
/// bytes back until they are judged, and passes nothing on once the download is canceled.
class OutputStreamNotifier final : public OutputStream
{
public:
    /// `onWritten` is called after each write, with the token's lock held.
    OutputStreamNotifier(std::shared_ptr<AsyncToken> token, std::shared_ptr<OutputStream> target,
                         std::function<void()> onWritten);

    std::uint64_t write(std::uint64_t size, const char* data) override;
    boost::system::error_code close() override;
    boost::system::error_code flush() override;
    bool restart() override;

    // The caller of these holds the token's lock.

    std::uint64_t totalWritten() const { return m_totalWritten; }
    /// Swallows the next `count` bytes, which the target holds already.
    void skip(std::uint64_t count) { m_toSkip = count; }
    bool isSkipping() const { return m_toSkip != 0; }
    /// Takes no more than `count` bytes of the body to come, those skipped among them, or any number without a
    /// `count`. What comes beyond is swallowed, and marks the body as longer than it should be.
    void limit(std::optional<std::uint64_t> count)
    {
        m_bodyLeft = count;
        m_overran = false;
    }
    bool hasOverrun() const { return m_overran; }
    /// Holds back the first `size` bytes of the body to come, those to be skipped among them, until `check` has
    /// approved them: once so many have come, or when the body ends with a flush or with `releaseHead`. Refused, they
    /// never reach the target, and neither does anything after them: every write takes nothing.
    void judgeHead(std::size_t size, std::function<bool(std::string_view head)> check);
    /// Judges what has come of a head still held, and passes it on; false if it was refused.
    bool releaseHead();
    /// Drops a head still held without judging it, for an answer that ended before its body did: a few first bytes
    /// tell nothing of the rest. True if there was one.
    bool dropUndecidedHead();
    bool hasRefusedHead() const { return m_headRefused; }

private:
    bool passesOn() const { return m_target && !m_token->canceled && !m_headRefused; }
    /// Skips and writes what the limit has taken; gives how much of it was used.
    std::uint64_t pass(std::uint64_t size, const char* data);

    const std::shared_ptr<AsyncToken> m_token;
    const std::shared_ptr<OutputStream> m_target;
    const std::function<void()> m_onWritten;
    std::uint64_t m_totalWritten = 0;
    std::uint64_t m_toSkip = 0;
    std::optional<std::uint64_t> m_bodyLeft;
    bool m_overran = false;
    std::size_t m_headSize = 0;
    std::function<bool(std::string_view)> m_headCheck;
    std::string m_head;
    bool m_headRefused = false;
};

} // namespace corvane
