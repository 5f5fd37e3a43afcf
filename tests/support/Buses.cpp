/*
 * Gives tests message buses that misbehave in chosen ways, each on a Unix socket in a temporary
 * folder. One bus only listens, so its clients wait for answers; one runs a real dbus-daemon that
 * signals can stop and continue. The slow one is a relay: an acceptor thread pairs each client
 * with a connection to the target, and calls pass at once while answers queue until they are due.
 * The threads of a pair share its sockets, queue and closed flag, and whichever sees an end first
 * stops the others.
 */
#include "Buses.h"
#include "Files.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

#include <signal.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace support {
namespace {

using Clock = std::chrono::steady_clock;

// The array starts zeroed and the copy leaves its last byte alone, so the path always ends in a
// null.
sockaddr_un socketAddress(const std::filesystem::path& path)
{
    sockaddr_un address{.sun_family = AF_UNIX, .sun_path = {}};
    path.string().copy(address.sun_path, sizeof address.sun_path - 1);
    return address;
}

int listenAt(const std::filesystem::path& path)
{
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const sockaddr_un address = socketAddress(path);
    if (fd < 0 || bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 || listen(fd, 64) != 0)
        throw std::runtime_error("cannot listen at " + path.string());
    return fd;
}

// Reports failure as -1 instead of throwing: it runs on the relay's acceptor thread, where an
// uncaught exception would end the whole test program.
int connectTo(const std::filesystem::path& path)
{
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const sockaddr_un address = socketAddress(path);
    if (fd >= 0 && ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0)
        return fd;
    if (fd >= 0)
        close(fd);
    return -1;
}

// One send may take only part of the data: if 1000 of 4096 bytes go, the next round sends the
// other 3096. MSG_NOSIGNAL turns a closed peer into a false result, where SIGPIPE would kill the
// test.
bool writeAll(int fd, const char* data, size_t size)
{
    while (size > 0) {
        const ssize_t written = send(fd, data, size, MSG_NOSIGNAL);
        if (written <= 0)
            return false;
        data += written;
        size -= size_t(written);
    }
    return true;
}

} // namespace

SilentBus::SilentBus() : m_path(makeTemporaryFolder() / "bus"), m_socket(listenAt(m_path)) {}

SilentBus::~SilentBus()
{
    close(m_socket);
}

OwnBus::OwnBus() : m_folder(makeTemporaryFolder())
{
    const std::filesystem::path socket = m_folder / "bus";
    writeFile(m_folder / "bus.conf", "<busconfig><type>session</type><listen>unix:path=" + socket.string() +
                                         "</listen><policy context=\"default\"><allow send_destination=\"*\"/>"
                                         "<allow receive_sender=\"*\"/><allow own=\"*\"/></policy></busconfig>");
    m_daemon = std::make_unique<Process>(
        Command{"dbus-daemon", "--config-file=" + (m_folder / "bus.conf").string(), "--nofork", "--print-address=1"});
    // Waits for the whole line, as the address may arrive in pieces. A daemon that exits also ends
    // the wait, so its errors are reported without waiting out the timeout.
    if (!waitUntil([&] { return m_daemon->output().find('\n') != std::string::npos || !m_daemon->isRunning(); }) ||
        !m_daemon->isRunning())
        throw std::runtime_error("the bus daemon did not start:\n" + m_daemon->errors());
    m_address = m_daemon->output().substr(0, m_daemon->output().find('\n'));
}

void OwnBus::pause()
{
    m_daemon->signal(SIGSTOP);
}

void OwnBus::resume()
{
    m_daemon->signal(SIGCONT);
}

/// Each connection has a thread for each direction, and one more that hands on the bus's answers when they are due.
struct SlowBus::Relay
{
    // The delay is the same for all chunks of a connection, so the queue is in order of `due` and
    // only its front needs watching.
    struct Chunk
    {
        Clock::time_point due;
        std::string bytes;
    };

    /// What the threads of one connection share. They end when either side closes.
    struct Connection
    {
        int client;
        int bus;
        std::mutex mutex;
        std::condition_variable changed;
        std::deque<Chunk> answers;
        bool closed = false;

        ~Connection()
        {
            close(client);
            close(bus);
        }
        // Shuts the sockets down but leaves closing to the destructor: this wakes threads blocked
        // in recv, while the descriptor numbers stay taken until the last thread lets go of the
        // connection. Several threads may call it. Answers still queued are dropped.
        void end()
        {
            {
                const std::lock_guard lock(mutex);
                closed = true;
            }
            changed.notify_all();
            shutdown(client, SHUT_RDWR);
            shutdown(bus, SHUT_RDWR);
        }
    };

    std::filesystem::path target;
    std::chrono::milliseconds delay;
    int listener;
    std::mutex mutex;
    std::vector<std::shared_ptr<Connection>> connections;
    std::thread acceptor;

    void serve(int client)
    {
        const int bus = connectTo(target);
        if (bus < 0)
            return void(close(client));
        auto connection = std::make_shared<Connection>(client, bus);
        {
            const std::lock_guard lock(mutex);
            connections.push_back(connection);
        }
        // The detached threads may outlive the relay, so they hold the connection itself and a
        // copy of the delay, and touch nothing else of the relay.
        std::thread([connection] { forwardCalls(*connection); }).detach();
        std::thread([connection, delay = delay] { receiveAnswers(*connection, delay); }).detach();
        std::thread([connection] { handOnAnswers(*connection); }).detach();
    }

    static void forwardCalls(Connection& connection)
    {
        char buffer[4096];
        for (ssize_t count; (count = recv(connection.client, buffer, sizeof buffer, 0)) > 0;)
            if (!writeAll(connection.bus, buffer, size_t(count)))
                break;
        connection.end();
    }

    // Keeps reading while earlier answers wait, so delays don't add up: with 100 ms, answers that
    // come at 0 and 10 ms leave at 100 and 110 ms.
    static void receiveAnswers(Connection& connection, std::chrono::milliseconds delay)
    {
        char buffer[4096];
        for (ssize_t count; (count = recv(connection.bus, buffer, sizeof buffer, 0)) > 0;) {
            {
                const std::lock_guard lock(connection.mutex);
                connection.answers.push_back({Clock::now() + delay, std::string(buffer, size_t(count))});
            }
            connection.changed.notify_all();
        }
        connection.end();
    }

    static void handOnAnswers(Connection& connection)
    {
        std::unique_lock lock(connection.mutex);
        while (!connection.closed) {
            if (connection.answers.empty()) {
                connection.changed.wait(lock);
                continue;
            }
            const Chunk& next = connection.answers.front();
            if (Clock::now() < next.due) {
                connection.changed.wait_until(lock, next.due);
                continue;
            }
            // Taken off the queue before the lock is released, so that a client slow to read
            // doesn't keep `receiveAnswers` from queueing more.
            const std::string bytes = next.bytes;
            connection.answers.pop_front();
            lock.unlock();
            const bool sent = writeAll(connection.client, bytes.data(), bytes.size());
            lock.lock();
            if (!sent)
                break;
        }
    }
};

SlowBus::SlowBus(std::filesystem::path target, std::chrono::milliseconds delay)
    : m_relay(std::make_unique<Relay>()), m_path(makeTemporaryFolder() / "bus")
{
    m_relay->target = std::move(target);
    m_relay->delay = delay;
    m_relay->listener = listenAt(m_path);
    // Started last, since the thread reads the target, delay and listener without a lock. The
    // plain pointer holds because the destructor joins the thread.
    m_relay->acceptor = std::thread([relay = m_relay.get()] {
        for (int client; (client = accept4(relay->listener, nullptr, nullptr, SOCK_CLOEXEC)) >= 0;)
            relay->serve(client);
    });
}

size_t SlowBus::clients() const
{
    const std::lock_guard lock(m_relay->mutex);
    return m_relay->connections.size();
}

SlowBus::~SlowBus()
{
    // Makes the blocked accept fail, which ends the acceptor's loop. Only after the join is the
    // list of connections final, so that none escapes being ended.
    shutdown(m_relay->listener, SHUT_RDWR);
    m_relay->acceptor.join();
    close(m_relay->listener);
    const std::lock_guard lock(m_relay->mutex);
    for (const auto& connection : m_relay->connections)
        connection->end();
}

} // namespace support
