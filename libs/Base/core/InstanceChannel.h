#pragma once

#include <QObject>
#include <QString>

#include <chrono>
#include <memory>

class QLocalServer;
class QLocalSocket;

namespace Base {

/// The channel through which a second start of the program hands its arguments to the copy of the same user that
/// runs already, and learns whether that copy took them.
///
/// It is a local socket in a folder that only this user can reach: `$XDG_RUNTIME_DIR/<key>` or, where the runtime
/// folder is not set or not the user's own, `<key>-<uid>` in the temporary folder. A folder that is a link, that
/// another user made or that another user can reach is never used: the start then runs on its own. The copy that
/// runs holds a lock in the folder for as long as it lives, so that a socket left by a copy that was killed is
/// replaced, not obeyed, and a start can tell a copy on its way out from none. GUI thread only.
class InstanceChannel : public QObject
{
    Q_OBJECT

public:
    enum class Role
    {
        /// No channel: this start runs on its own.
        Alone,
        /// This process is the copy that runs, and listens.
        Owner,
        /// Another copy runs, and this start is connected to it.
        Joined,
        /// Another copy runs but is on its way out: it takes no more messages.
        OwnerEnding,
    };

    /// The longest message, in bytes of UTF-8; a longer one is cut.
    static constexpr qsizetype messageLimit = 1023;

    /// Claims the channel named `key`, or joins the copy that owns it.
    explicit InstanceChannel(const QString& key, QObject* parent = nullptr);
    ~InstanceChannel() override;

    Role role() const { return m_role; }

    /// Hands `message` to the owner, and waits a little for it to be taken. False unless `role()` is `Joined`, or
    /// where the owner is on its way out and will never read it: `role()` is `OwnerEnding` then.
    bool send(const QString& message);
    /// Whether the owner has taken the message sent.
    bool taken();

    /// Waits for an owner that is on its way out to end, up to `timeout`, and claims the channel. True if this
    /// process owns it now.
    bool claimOnceOwnerEnds(std::chrono::milliseconds timeout);

    /// Takes no more messages, and lets the starts that wait for an answer know: called as the owner's end begins.
    void close();

signals:
    /// Another start sent `message`.
    void messageArrived(QString message);

private:
    /// Claims the channel, joins its owner or finds it on its way out; with the starts taking turns.
    void settle();
    bool listen();
    void accept();
    void read(QLocalSocket& peer);

    QString m_folder;
    int m_ownerLock = -1;
    Role m_role = Role::Alone;
    bool m_taken = false;
    QLocalServer* m_server = nullptr;
    QLocalSocket* m_peer = nullptr;
};

} // namespace Base
