#include <Platform/AccessibilityBus.h>
#include <Platform/Bus.h>
#include <Platform/BusRelay.h>

#include <QDBusMessage>
#include <QDBusVariant>

#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <variant>

namespace Platform::AccessibilityBus {
namespace {

using Clock = std::chrono::steady_clock;

constexpr char addressVariable[] = "AT_SPI_BUS_ADDRESS";
/// Set, every program is read, whatever the launcher says.
constexpr char alwaysServedVariable[] = "QT_LINUX_ACCESSIBILITY_ALWAYS_ON";
constexpr char launcherService[] = "org.a11y.Bus";
constexpr char launcherPath[] = "/org/a11y/bus";
/// The launcher's properties that say whether programs are to be read.
constexpr char statusInterface[] = "org.a11y.Status";
constexpr const char* servedProperties[] = {"IsEnabled", "ScreenReaderEnabled"};
constexpr char registryService[] = "org.a11y.atspi.Registry";
/// The connection to the bus made to greet the registry, and closed again. The registry may be started for this first
/// question, which may take longer than the relay gives a reply.
constexpr char probeConnection[] = "accessibility bus probe";
/// The name under which Qt's bridge asks for its connection to the bus: it takes one made under that name already,
/// whatever address it names.
constexpr char bridgeConnection[] = "a11y";

constexpr char sessionBusPeer[] = "the session bus";
constexpr char launcherPeer[] = "the accessibility bus's launcher";
constexpr char busPeer[] = "the accessibility bus";
constexpr char registryPeer[] = "the accessibility registry";

/// What the asking thread and the caller share. The thread may outlive the caller's wait.
struct Inquiry
{
    std::mutex mutex;
    std::condition_variable done;
    std::optional<Finding> finding;
    /// Who is being asked now: the one to name if time runs out.
    QString asking = sessionBusPeer;
    /// When the caller stops waiting for the answer, whether or not it has come.
    Clock::time_point deadline;
};

/// The one inquiry of the process, once begun.
struct Current
{
    std::mutex mutex;
    std::shared_ptr<Inquiry> inquiry;
};

Current& current()
{
    // Never destroyed: the asking thread may still run as the process ends.
    static auto* const instance = new Current;
    return *instance;
}

int millisecondsLeft(Clock::time_point deadline)
{
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return int(std::max<decltype(left)>(left, 1));
}

bool answered(const QDBusMessage& reply)
{
    return reply.type() == QDBusMessage::ReplyMessage;
}

Finding silent(const char* peer)
{
    return {.reach = Reach::Silent, .silentPeer = peer};
}

/// Whether the launcher says that programs are to be read; nullopt where it did not answer by `deadline`.
std::optional<bool> servedByLauncher(const QDBusConnection& session, Clock::time_point deadline)
{
    bool served = false;
    for (const char* property : servedProperties) {
        const QDBusMessage reply = session.call(
            QDBusMessage::createMethodCall(launcherService, launcherPath, "org.freedesktop.DBus.Properties", "Get")
                << QString(statusInterface) << QString(property),
            QDBus::Block, millisecondsLeft(deadline));
        if (!answered(reply))
            return std::nullopt;
        served = served || reply.arguments().value(0).value<QDBusVariant>().variant().toBool();
    }
    return served;
}

/// Connects the bridge's connection to the bus at `address` through a relay that gives each of the bridge's calls an
/// answer within its bound, so that a bus or registry that slows once the program runs holds the window's thread no
/// longer than that. False where the relay or the connection could not be made.
bool connectBridgeThroughRelay(const QByteArray& address)
{
    std::unique_ptr<BusRelay> relay = BusRelay::start(address, [] {
        qWarning("The accessibility bus is slow to answer: screen readers are not served while it is");
    });
    if (!relay)
        return false;
    if (!QDBusConnection::connectToBus(relay->address(), bridgeConnection).isConnected()) {
        QDBusConnection::disconnectFromBus(bridgeConnection);
        return false;
    }
    // The bridge's connection goes through it for the rest of the run.
    relay.release();
    return true;
}

/// What the launcher told: where the bus is, and whether the programs are to be read.
struct LauncherAnswer
{
    QByteArray address;
    bool served = false;
};

/// Names in `inquiry` the peer being asked.
void nowAsking(Inquiry& inquiry, const char* peer)
{
    const std::lock_guard lock(inquiry.mutex);
    inquiry.asking = peer;
}

/// Asks the session bus for the launcher, and the launcher where the bus is and whether to serve, as the bridge does:
/// the finding in place of the answer where there is no launcher or one of them does not answer by `deadline`.
std::variant<LauncherAnswer, Finding> askLauncher(Inquiry& inquiry, Clock::time_point deadline)
{
    nowAsking(inquiry, sessionBusPeer);
    if (!Bus::exists(QDBusConnection::SessionBus))
        return Finding{};
    const std::optional<QDBusConnection> session =
        Bus::waitForConnection(QDBusConnection::SessionBus, std::chrono::milliseconds(millisecondsLeft(deadline)));
    if (!session)
        return silent(sessionBusPeer);
    const QDBusMessage owner =
        session->call(QDBusMessage::createMethodCall("org.freedesktop.DBus", "/org/freedesktop/DBus",
                                                     "org.freedesktop.DBus", "NameHasOwner")
                          << QString(launcherService),
                      QDBus::Block, millisecondsLeft(deadline));
    if (!answered(owner))
        return silent(sessionBusPeer);
    if (!owner.arguments().value(0).toBool())
        return Finding{};
    nowAsking(inquiry, launcherPeer);
    const QDBusMessage reply =
        session->call(QDBusMessage::createMethodCall(launcherService, launcherPath, launcherService, "GetAddress"),
                      QDBus::Block, millisecondsLeft(deadline));
    if (!answered(reply))
        return silent(launcherPeer);
    const std::optional<bool> served = servedByLauncher(*session, deadline);
    if (!served)
        return silent(launcherPeer);
    return LauncherAnswer{.address = reply.arguments().value(0).toString().toUtf8(), .served = *served};
}

/// Greets the bus at `address` and its registry, which the bus starts for the first question to it where none runs
/// yet; the peer that did not answer by `deadline`, if one did not.
std::optional<Finding> greetBusAndRegistry(Inquiry& inquiry, const QByteArray& address, Clock::time_point deadline)
{
    nowAsking(inquiry, busPeer);
    if (!Bus::answersAt(address, std::chrono::milliseconds(millisecondsLeft(deadline))))
        return silent(busPeer);
    nowAsking(inquiry, registryPeer);
    bool registryAnswered = false;
    {
        const QDBusConnection bus = QDBusConnection::connectToBus(QString::fromUtf8(address), probeConnection);
        registryAnswered = bus.isConnected() &&
                           answered(bus.call(QDBusMessage::createMethodCall(registryService, "/org/a11y/atspi/registry",
                                                                            "org.freedesktop.DBus.Peer", "Ping"),
                                             QDBus::Block, millisecondsLeft(deadline)));
    }
    QDBusConnection::disconnectFromBus(probeConnection);
    if (!registryAnswered)
        return silent(registryPeer);
    return std::nullopt;
}

/// Asks each peer in turn, as the bridge would, naming in `inquiry` the one asked.
Finding ask(Inquiry& inquiry, Clock::time_point deadline)
{
    const QByteArray named = qgetenv(addressVariable);
    // The bridge takes a bus that the user set without asking whether to serve.
    bool served = !named.isEmpty() || qEnvironmentVariableIsSet(alwaysServedVariable);
    QByteArray address = named;
    if (named.isEmpty()) {
        const auto launcher = askLauncher(inquiry, deadline);
        if (const auto* finding = std::get_if<Finding>(&launcher))
            return *finding;
        address = std::get<LauncherAnswer>(launcher).address;
        served = served || std::get<LauncherAnswer>(launcher).served;
    }
    if (const std::optional<Finding> finding = greetBusAndRegistry(inquiry, address, deadline))
        return *finding;
    if (!named.isEmpty()) {
        // The bridge registers with a bus only on the launcher's word; it then takes the connection made here to the
        // user's bus, whatever address the launcher gives.
        const auto launcher = askLauncher(inquiry, deadline);
        if (const auto* finding = std::get_if<Finding>(&launcher))
            return finding->reach == Reach::Absent ? Finding{.reach = Reach::NamedWithoutLauncher} : *finding;
    }
    nowAsking(inquiry, busPeer);
    if (served && !connectBridgeThroughRelay(address))
        return silent(busPeer);
    return {.reach = Reach::Answers, .silentPeer = {}, .served = served};
}

} // namespace

void begin(std::chrono::milliseconds patience)
{
    const std::lock_guard lock(current().mutex);
    if (current().inquiry)
        return;
    const auto inquiry = std::make_shared<Inquiry>();
    inquiry->deadline = Clock::now() + patience;
    current().inquiry = inquiry;
    std::thread([inquiry] {
        Finding finding;
        // An instance that only hands its arguments over may end while this asks.
        if (const Bus::Use use; use)
            finding = ask(*inquiry, inquiry->deadline);
        {
            const std::lock_guard lock(inquiry->mutex);
            inquiry->finding = std::move(finding);
        }
        inquiry->done.notify_all();
    }).detach();
}

Finding finding(std::chrono::milliseconds patience)
{
    begin(patience);
    const std::shared_ptr<Inquiry> inquiry = [] {
        const std::lock_guard lock(current().mutex);
        return current().inquiry;
    }();
    std::unique_lock lock(inquiry->mutex);
    if (inquiry->done.wait_until(lock, inquiry->deadline, [&] { return inquiry->finding.has_value(); }))
        return *inquiry->finding;
    return {.reach = Reach::Silent, .silentPeer = inquiry->asking};
}

} // namespace Platform::AccessibilityBus
