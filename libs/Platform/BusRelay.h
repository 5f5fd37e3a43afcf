#pragma once

#include <QByteArray>
#include <QString>

#include <chrono>
#include <functional>
#include <memory>

namespace Platform {

/// Stands between one connection of this process and a message bus, on a thread of its own, so that no call that the
/// process makes there waits longer than a bound for its reply, however slow the bus or the peer that the call is for.
///
/// Qt's bus library waits for each reply on the thread that called, for the bus's fixed 25 s at most, and Qt's bridge
/// to the screen readers calls on the window's thread. Through the relay, a call that has no reply within `bound` is
/// given an error in its place, `org.freedesktop.DBus.Error.NoReply`, and its reply is dropped when it comes late.
/// While such a call is overdue, every later call of the process to the same peer is given that error at once and not
/// passed on: a slow peer costs one bound, not one for each call, and the calls to other peers pass meanwhile, the bus
/// daemon's own among them, by which the process subscribes to signals. The peer is the call's destination as the call
/// names it (a unique name and a well-known one of the same program are two), and a call that names none counts as the
/// bus daemon's. Each call is answered or given the error within the bound; a caller that goes through several slow
/// peers in turn may so wait one bound for each. Signals, the calls of other programs to this process and its
/// replies to them pass as they are. No file descriptor ever passes: the relay declines to pass any as the
/// connection is made.
///
/// The relay listens under a random name in the abstract namespace, which has no file, and takes one connection,
/// from this process only: a connection of another process, perhaps another user's, is refused, as it would reach the
/// user's bus through the relay. A bus that stops reading, or a side that sends more than `bufferLimit` bytes ahead,
/// ends the relay: both connections close, and the process's calls on its connection then fail at once.
///
/// Made on any thread. Never waits but for the connection to the bus, which a unix socket takes or refuses at once.
class BusRelay
{
public:
    static constexpr std::chrono::milliseconds defaultBound{250};
    static constexpr size_t defaultBufferLimit = 8 << 20;

    /// Connects to the first of the unix sockets of `busAddress` (in the form of the bus address variables) that takes
    /// the connection, and listens for the process's. Null where none does. `slow` runs once, on the relay's thread,
    /// the first time that a call goes unanswered past `bound`.
    static std::unique_ptr<BusRelay> start(const QByteArray& busAddress, std::function<void()> slow = {},
                                           std::chrono::milliseconds bound = defaultBound,
                                           size_t bufferLimit = defaultBufferLimit);

    /// Ends the relay, closing both connections, without waiting for its thread.
    ~BusRelay();
    BusRelay(const BusRelay&) = delete;
    BusRelay& operator=(const BusRelay&) = delete;

    /// Where the process connects, in the form of the bus address variables.
    QString address() const { return m_address; }

private:
    struct Passage;

    BusRelay(std::shared_ptr<Passage> passage, QString address);

    std::shared_ptr<Passage> m_passage;
    QString m_address;
};

} // namespace Platform
