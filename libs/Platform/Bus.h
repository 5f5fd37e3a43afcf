#pragma once

#include <QDBusConnection>

#include <chrono>
#include <functional>
#include <optional>

/// The desktop's two message buses, connected without ever holding up the caller.
///
/// A bus daemon that accepts a connection but never answers (paused, or hung) would hold the thread that connects to
/// it for good, and with it Qt's one bus thread, which every later call and the end of the process then wait for. So
/// each bus is first asked from a socket of our own, with a deadline, on a thread of its own, and only a bus that has
/// answered is handed to Qt. One that does not answer is asked again every few seconds; until then its services are
/// simply not there. Once connected, the connection is Qt's default one for that bus.
///
/// Callers never call `QDBusConnection::sessionBus()` or `systemBus()` themselves before `connection` gives it.
namespace Platform::Bus {

/// How long a bus has to answer the greeting before it is taken for absent, for now.
constexpr std::chrono::seconds answerDeadline{5};
/// How long after a bus did not answer it is asked again.
constexpr std::chrono::seconds retryInterval{5};
/// The longest that a question to a connected bus or to a service on it may take before it is given up. The bus's own
/// default is 25 s.
constexpr std::chrono::seconds callDeadline{3};

/// Whether the process has an address for the bus at all. Without one there is no such bus.
bool exists(QDBusConnection::BusType bus);

/// The connection, if the bus has answered. Never waits, but starts connecting if nobody has yet. Any thread.
std::optional<QDBusConnection> connection(QDBusConnection::BusType bus);

/// Runs `ready` on the application's main thread once the bus has answered: at once if it has. Never, where it never
/// answers. Starts connecting if nobody has yet. Call from the main thread.
void whenConnected(QDBusConnection::BusType bus, std::function<void(const QDBusConnection&)> ready);

/// Waits up to `timeout` for the bus to answer and gives the connection, or nullopt. Starts connecting if nobody has
/// yet. Only for what must know before it goes on, and then briefly: a bus that answers at all does so in moments.
std::optional<QDBusConnection> waitForConnection(QDBusConnection::BusType bus, std::chrono::milliseconds timeout);

/// As `whenConnected`, from any thread: runs `ready` on the thread of `context`, queued even where the bus has answered
/// already. `context` must outlive the wait, which may be for good.
void whenConnected(QDBusConnection::BusType bus, QObject* context, std::function<void(const QDBusConnection&)> ready);

/// Held by a thread of our own, other than those that connect here, for as long as it works in Qt's bus library: Qt
/// tears that library down as the process ends, so the end waits for every holder, as it waits for a connection that
/// is being made. Once the end has begun, a new one holds nothing, and the thread must leave the library alone.
class Use
{
public:
    Use();
    ~Use();
    Use(const Use&) = delete;
    Use& operator=(const Use&) = delete;

    /// False where the end had begun: then nothing of Qt's bus library may be used.
    explicit operator bool() const { return m_held; }

private:
    const bool m_held;
};

/// Whether the bus at `address`, in the form of the bus address variables, answers a greeting and the first call
/// within `deadline`, asked from a socket of our own so that a bus that never answers holds nothing of Qt's. False for
/// an address of a kind that cannot be asked so. Waits on the calling thread; any thread.
bool answersAt(const QByteArray& address, std::chrono::milliseconds deadline);

} // namespace Platform::Bus
