#include <Platform/Bus.h>
#include <Platform/BusWire.h>

#include <QByteArray>
#include <QCoreApplication>

#include <algorithm>
#include <array>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace Platform::Bus {
namespace {

using Clock = std::chrono::steady_clock;
using Ready = std::function<void(const QDBusConnection&)>;

/// How long the end of the process waits for a connection that Qt is making. Qt's bus library gives a connection up
/// after the bus's own default of 25 s for a call; the end must not go on before, as it tears that library down
/// around the thread that connects. Only a bus that has just answered our greeting gets this far, so the wait is
/// moments in practice.
constexpr std::chrono::seconds endPatience{30};

constexpr char defaultSystemBus[] = "unix:path=/var/run/dbus/system_bus_socket";

using BusWire::SocketName;

/// The first address of a kind that we can ask ourselves. Others are left to Qt unasked.
std::optional<SocketName> parseAddress(const QByteArray& addresses)
{
    const std::vector<SocketName> names = BusWire::socketNames(addresses);
    return names.empty() ? std::nullopt : std::optional(names.front());
}

/// Nullopt where the bus has no address that we know: then there is no such bus.
std::optional<QByteArray> addressOf(QDBusConnection::BusType bus)
{
    if (bus == QDBusConnection::SystemBus)
        return qEnvironmentVariableIsSet("DBUS_SYSTEM_BUS_ADDRESS") ? qgetenv("DBUS_SYSTEM_BUS_ADDRESS")
                                                                    : QByteArray(defaultSystemBus);
    if (qEnvironmentVariableIsSet("DBUS_SESSION_BUS_ADDRESS"))
        return qgetenv("DBUS_SESSION_BUS_ADDRESS");
    // Where the variable is missing, the bus's library looks for a socket in the user's runtime folder.
    if (const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
        !runtime.isEmpty() && access(runtime + "/bus", F_OK) == 0)
        return "unix:path=" + runtime + "/bus";
    return std::nullopt;
}

/// A socket that is closed with the object.
class Socket
{
public:
    explicit Socket(Clock::time_point deadline)
        : m_fd(socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0)), m_deadline(deadline)
    {}
    ~Socket()
    {
        if (m_fd >= 0)
            close(m_fd);
    }
    Socket(const Socket&) = delete;
    Socket& operator=(const Socket&) = delete;

    bool connectTo(const SocketName& name)
    {
        const std::optional<BusWire::UnixAddress> target = BusWire::unixAddress(name);
        if (m_fd < 0 || !target)
            return false;
        if (::connect(m_fd, reinterpret_cast<const sockaddr*>(&target->address), target->length) == 0)
            return true;
        int error = 0;
        socklen_t size = sizeof error;
        return (errno == EINPROGRESS || errno == EAGAIN) && waitFor(POLLOUT) &&
               getsockopt(m_fd, SOL_SOCKET, SO_ERROR, &error, &size) == 0 && error == 0;
    }

    bool sendAll(std::string_view bytes)
    {
        while (!bytes.empty()) {
            const ssize_t sent = send(m_fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
            if (sent > 0)
                bytes.remove_prefix(size_t(sent));
            else if (sent < 0 && errno != EAGAIN && errno != EINTR)
                return false;
            else if (!waitFor(POLLOUT))
                return false;
        }
        return true;
    }

    /// Reads until `complete` holds for what came, or the deadline passes.
    bool receiveUntil(const std::function<bool(const std::string&)>& complete)
    {
        std::string received;
        while (!complete(received)) {
            char buffer[512];
            const ssize_t count = recv(m_fd, buffer, sizeof buffer, 0);
            if (count > 0)
                received.append(buffer, size_t(count));
            else if (count == 0 || (errno != EAGAIN && errno != EINTR))
                return false;
            else if (!waitFor(POLLIN))
                return false;
            m_received = received;
        }
        return true;
    }

    const std::string& received() const { return m_received; }

private:
    bool waitFor(short events)
    {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(m_deadline - Clock::now());
        pollfd entry{.fd = m_fd, .events = events, .revents = 0};
        return left.count() > 0 && poll(&entry, 1, int(left.count())) == 1 && (entry.revents & events);
    }

    int m_fd;
    Clock::time_point m_deadline;
    std::string m_received;
};

/// Whether the bus at `address` answers a greeting and the first call before the deadline. Nothing is kept.
bool answers(const SocketName& address, Clock::time_point deadline)
{
    Socket socket(deadline);
    const std::string uid = std::to_string(geteuid());
    if (!socket.connectTo(address) || !socket.sendAll(std::string(1, '\0') + "AUTH EXTERNAL " +
                                                      QByteArray(uid.c_str()).toHex().toStdString() + "\r\n"))
        return false;
    if (!socket.receiveUntil([](const std::string& text) { return text.find("\r\n") != std::string::npos; }) ||
        !socket.received().starts_with("OK "))
        return false;
    return socket.sendAll("BEGIN\r\n" + BusWire::helloCall()) &&
           socket.receiveUntil([](const std::string& text) { return text.size() >= BusWire::headerSize; });
}

/// What the process knows of one bus. Never destroyed: a thread that is asking the bus may outlive the rest.
struct State
{
    std::mutex mutex;
    std::condition_variable changed;
    std::optional<QDBusConnection> connection;
    bool asking = false;
    /// Each hands the connection on to the thread that waits for it.
    std::vector<Ready> waiting;
};

State& stateOf(QDBusConnection::BusType bus)
{
    static auto* states = new State[2];
    return states[bus == QDBusConnection::SystemBus ? 1 : 0];
}

/// What the threads that connect, or otherwise work in Qt's bus library, know of the application's life. That library
/// tears itself down as the process ends, so the end waits for a connection that is being made, as a bus that has
/// just answered takes a few round trips more, and for every other thread of ours inside the library.
class Application
{
public:
    /// Posts to the main thread, unless the application has gone.
    static void post(std::function<void()> work)
    {
        const std::lock_guard lock(state().mutex);
        if (QCoreApplication* application = QCoreApplication::instance(); application && !state().gone)
            QMetaObject::invokeMethod(application, std::move(work), Qt::QueuedConnection);
    }

    /// Called before a thread may connect; any thread.
    static void watch()
    {
        static const bool watching = [] {
            qAddPostRoutine(&waitForConnections);
            return true;
        }();
        Q_UNUSED(watching)
    }

    /// What a thread does in Qt's bus library, which the end waits for.
    enum class Work
    {
        /// Connecting to a bus, which holds up handing the connections on.
        Connecting,
        /// Anything else.
        Using,
    };

    /// False once the application is ending: then the work must not begin. Pair with `end` either way.
    static bool begin(Work work)
    {
        watch();
        const std::lock_guard lock(state().mutex);
        ++state().underway[size_t(work)];
        return !state().gone;
    }

    static void end(Work work)
    {
        {
            const std::lock_guard lock(state().mutex);
            --state().underway[size_t(work)];
        }
        state().changed.notify_all();
    }

    /// Whether Qt is connecting to a bus now.
    static bool connecting()
    {
        const std::lock_guard lock(state().mutex);
        return state().underway[size_t(Work::Connecting)] > 0;
    }

private:
    struct Shared
    {
        std::mutex mutex;
        std::condition_variable changed;
        bool gone = false;
        /// The threads in the library, by their work.
        std::array<int, 2> underway{};
    };

    /// Never destroyed, since a thread may still use it as the process ends.
    static Shared& state()
    {
        static auto* value = new Shared;
        return *value;
    }

    static void waitForConnections()
    {
        std::unique_lock lock(state().mutex);
        state().gone = true;
        state().changed.wait_for(lock, endPatience, [] {
            return std::ranges::all_of(state().underway, [](int count) { return count == 0; });
        });
    }
};

QDBusConnection connectWithQt(QDBusConnection::BusType bus)
{
    return bus == QDBusConnection::SystemBus ? QDBusConnection::systemBus() : QDBusConnection::sessionBus();
}

constexpr QDBusConnection::BusType buses[] = {QDBusConnection::SessionBus, QDBusConnection::SystemBus};

/// Hands each connected bus to those waiting for it, unless Qt is connecting to the other: until it is done, its bus
/// thread would hold up every signal that they connect.
void deliverIfQuiet()
{
    if (Application::connecting())
        return;
    for (const QDBusConnection::BusType bus : buses) {
        State& state = stateOf(bus);
        const std::lock_guard lock(state.mutex);
        if (state.connection)
            for (const Ready& handOn : std::exchange(state.waiting, {}))
                handOn(*state.connection);
    }
}

void keepAsking(QDBusConnection::BusType bus)
{
    State& state = stateOf(bus);
    for (;;) {
        const std::optional<QByteArray> address = addressOf(bus);
        const std::optional<SocketName> socketAddress = address ? parseAddress(*address) : std::nullopt;
        if (!socketAddress || answers(*socketAddress, Clock::now() + answerDeadline)) {
            if (!Application::begin(Application::Work::Connecting))
                return Application::end(Application::Work::Connecting);
            const QDBusConnection connection = connectWithQt(bus);
            if (connection.isConnected()) {
                {
                    const std::lock_guard lock(state.mutex);
                    state.connection = connection;
                }
                state.changed.notify_all();
            }
            Application::end(Application::Work::Connecting);
            deliverIfQuiet();
            if (connection.isConnected())
                return;
        }
        // A bus with no address we can ask is left to Qt once; without an address at all there is no bus.
        if (!socketAddress)
            return;
        std::this_thread::sleep_for(retryInterval);
    }
}

/// Starts the thread that connects, unless one runs or the bus is connected. Call with the state locked.
void startAsking(QDBusConnection::BusType bus, State& state)
{
    if (state.asking || state.connection)
        return;
    state.asking = true;
    if (!addressOf(bus))
        return;
    // Every thread that connects starts here, whoever asked, so that no end goes on while Qt connects: an instance
    // that only hands its arguments over ends moments after it first asked.
    Application::watch();
    std::thread(keepAsking, bus).detach();
}

/// Both buses are connected as soon as either is wanted, so that neither connection holds up the use of the other
/// later on.
void startAskingBoth()
{
    for (const QDBusConnection::BusType bus : buses) {
        State& state = stateOf(bus);
        const std::lock_guard lock(state.mutex);
        startAsking(bus, state);
    }
}

} // namespace

bool exists(QDBusConnection::BusType bus)
{
    return addressOf(bus).has_value();
}

std::optional<QDBusConnection> connection(QDBusConnection::BusType bus)
{
    startAskingBoth();
    State& state = stateOf(bus);
    const std::lock_guard lock(state.mutex);
    return state.connection;
}

void whenConnected(QDBusConnection::BusType bus, std::function<void(const QDBusConnection&)> ready)
{
    startAskingBoth();
    State& state = stateOf(bus);
    std::unique_lock lock(state.mutex);
    if (const std::optional<QDBusConnection> connection = state.connection; connection && !Application::connecting()) {
        lock.unlock();
        return ready(*connection);
    }
    state.waiting.push_back([ready = std::move(ready)](const QDBusConnection& connection) {
        Application::post([ready, connection] { ready(connection); });
    });
    lock.unlock();
    // The connection may have come, and been handed out, meanwhile.
    deliverIfQuiet();
}

std::optional<QDBusConnection> waitForConnection(QDBusConnection::BusType bus, std::chrono::milliseconds timeout)
{
    startAskingBoth();
    State& state = stateOf(bus);
    std::unique_lock lock(state.mutex);
    state.changed.wait_for(lock, timeout, [&] { return state.connection.has_value(); });
    return state.connection;
}

void whenConnected(QDBusConnection::BusType bus, QObject* context, std::function<void(const QDBusConnection&)> ready)
{
    startAskingBoth();
    State& state = stateOf(bus);
    {
        const std::lock_guard lock(state.mutex);
        state.waiting.push_back([context, ready = std::move(ready)](const QDBusConnection& connection) {
            QMetaObject::invokeMethod(
                context, [ready, connection] { ready(connection); }, Qt::QueuedConnection);
        });
    }
    deliverIfQuiet();
}

Use::Use() : m_held(Application::begin(Application::Work::Using)) {}

Use::~Use()
{
    Application::end(Application::Work::Using);
}

bool answersAt(const QByteArray& address, std::chrono::milliseconds deadline)
{
    const std::optional<SocketName> socketAddress = parseAddress(address);
    return socketAddress && answers(*socketAddress, Clock::now() + deadline);
}

} // namespace Platform::Bus
