#include <Base/core/InstanceChannel.h>

#include <Base/log/Log.h>
#include <Base/system/FileSystem.h>
#include <corvane/utils/Encoding.h>

#include <QDir>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QScopeGuard>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace Base {
namespace {

using namespace std::chrono_literals;

/// Ends a message; no argument of a command line holds it.
constexpr char messageEnd = '\0';
/// The owner's answer once it has taken a message.
constexpr char takenMark = '1';

constexpr auto turnTimeout = 5s;
constexpr auto connectTimeout = 1s;
/// The owner answers from its event loop, and then some while its thread is busy.
constexpr auto takeTimeout = 3s;
/// How often a start looks whether a lock it waits for is free, or whether an owner on its way out has ended.
constexpr auto lookInterval = 50ms;

constexpr char socketName[] = "socket";
constexpr char turnName[] = "turn.lock";
constexpr char ownerName[] = "owner.lock";

int milliseconds(std::chrono::milliseconds duration)
{
    return static_cast<int>(duration.count());
}

/// The user's runtime folder, if it is set and the user's own alone.
QString runtimeFolder()
{
    const QString folder = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (folder.isEmpty())
        return {};
    if (FileSystem::isPrivateFolder(folder))
        return folder;
    Log::warning("Application", QString("The runtime folder %1 is not this user's own alone: the channel to a "
                                        "running copy is kept in the temporary folder")
                                    .arg(folder));
    return {};
}

/// The folder of the channel, made if need be; empty, with a line in the log, where it is not this user's own alone.
QString channelFolder(const QString& key)
{
    const QString runtime = runtimeFolder();
    const QString folder = runtime.isEmpty() ? QDir::temp().filePath(key + '-' + QString::number(::geteuid()))
                                             : QDir(runtime).filePath(key);
    // A folder made now is private whatever the umask; one that was there already is checked as it stands.
    ::mkdir(QFile::encodeName(folder).constData(), S_IRWXU);
    if (FileSystem::isPrivateFolder(folder))
        return folder;
    Log::warning("Application", QString("Refused the channel to a running copy, %1: it is a link, or another user "
                                        "made it or can reach it. This start runs on its own")
                                    .arg(folder));
    return {};
}

/// Opens `name` in `folder` and takes its lock, waiting up to `wait` for another process to let it go; the system
/// lets it go when the holder ends, however it ends. A lock of the system's, not a lock file: it writes nothing, so
/// that the start syncs no disk on the window's thread. The descriptor, or -1 where another process holds it still.
int takeLock(const QString& folder, const char* name, std::chrono::milliseconds wait = 0ms)
{
    const QByteArray path = QFile::encodeName(QDir(folder).filePath(name));
    const int lock = ::open(path.constData(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, S_IRUSR | S_IWUSR);
    if (lock < 0)
        return -1;
    const auto deadline = std::chrono::steady_clock::now() + wait;
    while (::flock(lock, LOCK_EX | LOCK_NB) != 0) {
        if (std::chrono::steady_clock::now() >= deadline) {
            ::close(lock);
            return -1;
        }
        std::this_thread::sleep_for(lookInterval);
    }
    return lock;
}

/// `text` in UTF-8, cut on a character boundary to `InstanceChannel::messageLimit` bytes.
QByteArray cutMessage(const QString& text)
{
    QByteArray bytes = text.toUtf8();
    if (bytes.size() <= InstanceChannel::messageLimit)
        return bytes;
    qsizetype end = InstanceChannel::messageLimit;
    while (end > 0 && corvane::isUtf8Continuation(bytes[end]))
        --end;
    bytes.truncate(end);
    return bytes;
}

} // namespace

InstanceChannel::InstanceChannel(const QString& key, QObject* parent) : QObject(parent), m_folder(channelFolder(key))
{
    if (!m_folder.isEmpty())
        settle();
}

InstanceChannel::~InstanceChannel()
{
    // The socket goes first: once the lock is free, a start may listen under the same name, and a closing server
    // removes whatever is there.
    delete std::exchange(m_server, nullptr);
    if (m_ownerLock >= 0)
        ::close(m_ownerLock);
}

void InstanceChannel::settle()
{
    // Starts take turns, or two could each find no owner and both listen.
    // A start that waits past the timeout settles without its turn rather than never.
    const int turn = takeLock(m_folder, turnName, turnTimeout);
    const auto endTurn = qScopeGuard([turn] {
        if (turn >= 0)
            ::close(turn);
    });

    // The owner holds its lock for as long as it lives.
    m_ownerLock = takeLock(m_folder, ownerName);
    if (m_ownerLock >= 0) {
        m_role = listen() ? Role::Owner : Role::Alone;
        return;
    }
    m_peer = new QLocalSocket(this);
    m_peer->connectToServer(QDir(m_folder).filePath(socketName));
    // An owner that holds its lock but no longer listens is on its way out.
    m_role = m_peer->waitForConnected(milliseconds(connectTimeout)) ? Role::Joined : Role::OwnerEnding;
}

bool InstanceChannel::listen()
{
    const QString path = QDir(m_folder).filePath(socketName);
    // What is there is the socket of an owner that ended without removing it: the lock was free.
    QLocalServer::removeServer(path);
    m_server = new QLocalServer(this);
    connect(m_server, &QLocalServer::newConnection, this, &InstanceChannel::accept);
    if (m_server->listen(path))
        return true;
    Log::warning("Application", QString("Can't open the channel to later starts, %1: %2. This start runs on its own")
                                    .arg(path, m_server->errorString()));
    ::close(std::exchange(m_ownerLock, -1));
    return false;
}

void InstanceChannel::accept()
{
    while (QLocalSocket* peer = m_server->nextPendingConnection()) {
        // Unparented, so that the owner's end can leave every start that waits for an answer.
        peer->setParent(this);
        connect(peer, &QLocalSocket::readyRead, this, [this, peer] { read(*peer); });
        connect(peer, &QLocalSocket::disconnected, peer, &QObject::deleteLater);
        read(*peer);
    }
}

void InstanceChannel::read(QLocalSocket& peer)
{
    const QByteArray received = peer.peek(messageLimit + 1);
    const qsizetype end = received.indexOf(messageEnd);
    if (end < 0) {
        if (received.size() > messageLimit)
            peer.abort(); // Not a start of this program.
        return;
    }
    peer.read(end + 1);
    peer.write(&takenMark, 1);
    peer.flush();
    peer.disconnectFromServer();
    emit messageArrived(QString::fromUtf8(received.first(end)));
}

void InstanceChannel::close()
{
    if (m_server)
        m_server->close();
    // A start whose message was not taken sees the end of its connection, and goes on as the one that runs.
    for (QLocalSocket* peer : findChildren<QLocalSocket*>(Qt::FindDirectChildrenOnly))
        if (peer != m_peer)
            peer->abort();
}

bool InstanceChannel::send(const QString& message)
{
    if (m_role != Role::Joined)
        return false;
    m_peer->write(cutMessage(message) + messageEnd);
    m_peer->waitForBytesWritten(milliseconds(takeTimeout));
    if (!taken())
        m_peer->waitForReadyRead(milliseconds(takeTimeout));
    if (taken())
        return true;
    // Left without an answer: the owner closed its channel before it read the message.
    if (m_peer->state() != QLocalSocket::ConnectedState) {
        m_role = Role::OwnerEnding;
        return false;
    }
    return true; // The owner may take it yet.
}

bool InstanceChannel::taken()
{
    if (!m_taken && m_peer && m_peer->bytesAvailable() == 0 && m_peer->state() == QLocalSocket::ConnectedState)
        m_peer->waitForReadyRead(0);
    if (!m_taken && m_peer && m_peer->bytesAvailable() > 0)
        m_taken = m_peer->read(1) == QByteArray(1, takenMark);
    return m_taken;
}

bool InstanceChannel::claimOnceOwnerEnds(std::chrono::milliseconds timeout)
{
    if (m_folder.isEmpty())
        return false;
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (std::chrono::steady_clock::now() < deadline) {
        delete std::exchange(m_peer, nullptr);
        m_taken = false;
        settle();
        if (m_role == Role::Owner || m_role == Role::Joined)
            return m_role == Role::Owner; // Joined: another start has claimed it meanwhile.
        if (m_role == Role::Alone)
            return false;
        std::this_thread::sleep_for(lookInterval);
    }
    return false;
}

} // namespace Base
