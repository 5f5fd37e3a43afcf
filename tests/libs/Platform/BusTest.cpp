#include <Platform/AccessibilityBus.h>
#include <Platform/Bus.h>
#include <Platform/FileManager.h>
#include <Platform/SleepInhibitor.h>
#include <Platform/ToastService.h>
#include <Platform/TrayIcon.h>
#include <support/Buses.h>
#include <support/ChildCase.h>
#include <support/Files.h>
#include <support/qt/BusService.h>
#include <support/qt/TimerLateness.h>
#include <support/qt/TrayWatcherAnswer.h>

#include <QDBusUnixFileDescriptor>
#include <QDBusVariant>
#include <QMenu>

#include <unistd.h>

using namespace std::chrono_literals;
namespace fs = std::filesystem;

namespace {

constexpr char caseVariable[] = "PELMORA_BUS_CASE";
constexpr auto longestStall = 1s;
constexpr auto longestQuit = 2s;

/// The sandbox's own session bus, behind which a slow one is put.
fs::path sandboxBusSocket()
{
    return qEnvironmentVariable("XDG_RUNTIME_DIR").toStdString() + "/bus";
}

QDBusMessage never(const QDBusMessage&)
{
    return {};
}

/// What one case makes before anything asks a bus, and what it leaves running: peers whose connection is given up at
/// the end, as that of a peer that went silent would be. Nothing here is destroyed, so nothing of the test waits for
/// a silent peer at the end.
struct World
{
    std::vector<std::function<void()>> silence;
    bool trayIconExpected = false;
    /// A slow bus is connected in the end, and only then does the process end: Qt's bus library cannot end in the
    /// middle of connecting.
    bool connectionsExpected = false;
    /// False where the case plays the notification service itself.
    bool answeringNotifications = true;
    /// The login manager hands out this end of a pipe as its lock.
    int lock = -1;
    /// Where the peers offer their services: by default the sandbox's bus, which the case may put out of the program's
    /// reach. The bus library reads the variables once, so they are set before anything connects, and the peers are
    /// given their bus.
    std::string sessionPeers = qEnvironmentVariable("DBUS_SESSION_BUS_ADDRESS").toStdString();
    std::string systemPeers = sessionPeers;

    template <typename Peer, typename... Arguments>
    Peer& keep(Arguments&&... arguments)
    {
        return *new Peer(std::forward<Arguments>(arguments)...);
    }
};

void useBus(const char* variable, const std::string& address)
{
    qputenv(variable, QByteArray::fromStdString(address));
}

/// The services that the program asks on both buses, answering at once.
void startServices(World& world)
{
    if (world.answeringNotifications)
        world.keep<support::BusService>(
            "org.freedesktop.Notifications", [](const QDBusMessage& call) { return call.createReply(1u); },
            world.sessionPeers, "/org/freedesktop/Notifications");
    world.keep<support::BusService>(
        "org.freedesktop.login1",
        [lock = world.lock](const QDBusMessage& call) {
            return call.createReply(QVariant::fromValue(QDBusUnixFileDescriptor(lock)));
        },
        world.systemPeers, "/org/freedesktop/login1");
}

/// A connected bus, with the services on it, that pauses once they have been reached.
void pausedMidRun(World& world, const char* variable, std::string& peers)
{
    auto& bus = world.keep<support::OwnBus>();
    useBus(variable, bus.address());
    peers = bus.address();
    world.silence.push_back([&bus] { bus.pause(); });
}

struct Case
{
    const char* name;
    std::function<void(World&)> setUp;
};

const std::vector<Case>& cases()
{
    static const std::vector<Case> list{
        {"a session bus that accepts and never answers",
         [](World& world) { useBus("DBUS_SESSION_BUS_ADDRESS", world.keep<support::SilentBus>().address()); }},
        {"a system bus that accepts and never answers",
         [](World& world) { useBus("DBUS_SYSTEM_BUS_ADDRESS", world.keep<support::SilentBus>().address()); }},
        {"a session bus paused mid-run",
         [](World& world) { pausedMidRun(world, "DBUS_SESSION_BUS_ADDRESS", world.sessionPeers); }},
        {"a system bus paused mid-run",
         [](World& world) { pausedMidRun(world, "DBUS_SYSTEM_BUS_ADDRESS", world.systemPeers); }},
        {"buses that answer 1 s late",
         [](World& world) {
             const std::string slow = world.keep<support::SlowBus>(sandboxBusSocket(), 1s).address();
             useBus("DBUS_SESSION_BUS_ADDRESS", slow);
             useBus("DBUS_SYSTEM_BUS_ADDRESS", slow);
             world.sessionPeers = world.systemPeers = slow;
             world.connectionsExpected = true;
         }},
        {"a silent notification service",
         [](World& world) {
             world.keep<support::BusService>("org.freedesktop.Notifications", never, world.sessionPeers,
                                             "/org/freedesktop/Notifications");
             world.answeringNotifications = false;
         }},
        {"a silent file manager",
         [](World& world) {
             world.keep<support::BusService>("org.freedesktop.FileManager1", never, world.sessionPeers,
                                             "/org/freedesktop/FileManager1");
         }},
        {"a silent tray watcher",
         [](World& world) {
             world.keep<support::BusService>("org.kde.StatusNotifierWatcher", never, world.sessionPeers,
                                             "/StatusNotifierWatcher");
         }},
        {"a tray watcher that answers only what it offers",
         [](World& world) {
             world.keep<support::BusService>(
                 "org.kde.StatusNotifierWatcher",
                 [](const QDBusMessage& call) {
                     return call.member() == "Introspect" ? support::trayWatcherAnswer(never)(call) : QDBusMessage();
                 },
                 world.sessionPeers, "/StatusNotifierWatcher");
         }},
        {"a tray watcher that answers all but an icon's registration",
         [](World& world) {
             world.keep<support::BusService>("org.kde.StatusNotifierWatcher", support::trayWatcherAnswer(never),
                                             world.sessionPeers, "/StatusNotifierWatcher");
             world.trayIconExpected = true;
         }},
    };
    return list;
}

/// An opener of folders that does nothing, so that none of the desktop's own is asked.
void useQuietOpener()
{
    const fs::path folder = support::makeTemporaryFolder();
    support::writeFile(folder / "xdg-open", "#!/bin/sh\nexit 0\n");
    fs::permissions(folder / "xdg-open", fs::perms::owner_all);
    qputenv("PATH", QByteArray::fromStdString(folder.string()) + ':' + qgetenv("PATH"));
}

/// Run by `Bus.NoCallWaitsForASilentSlowOrPausedPeer` in a process of its own for each case, which it names.
TEST(BusChild, AsksEveryServiceOfTheCase)
{
    const std::string name = qEnvironmentVariable(caseVariable).toStdString();
    const auto found = std::ranges::find(cases(), name, &Case::name);
    ASSERT_NE(found, cases().end()) << name;

    useQuietOpener();
    int lock[2];
    ASSERT_EQ(pipe(lock), 0);
    // The sandbox has one bus, which plays both.
    qputenv("DBUS_SYSTEM_BUS_ADDRESS", qgetenv("DBUS_SESSION_BUS_ADDRESS"));
    World world{.lock = lock[1]};
    found->setUp(world);
    startServices(world);

    // Where a bus pauses mid-run, it is paused once its services have been reached.
    std::optional<Platform::ToastService> earlierToasts;
    std::optional<Platform::SleepInhibitor> earlierLock;
    if (!world.silence.empty()) {
        earlierToasts.emplace();
        earlierLock.emplace("Pelmora", "Busy");
        ASSERT_TRUE(support::waitUntil([&] { return earlierToasts->isAvailable() && earlierLock->holds(); }));
        for (const auto& silence : world.silence)
            silence();
    }

    const support::TimerLateness lateness;
    Platform::ToastService toasts;
    toasts.show({.title = "Saved", .body = "24 videos"});
    if (earlierToasts)
        earlierToasts->show({.title = "Saved", .body = "24 videos"});
    std::optional<Platform::SleepInhibitor> sleepLock(std::in_place, "Pelmora", "Busy");
    std::optional<bool> shownInFolder;
    Platform::showInFolder("/videos/a.mp4", [&](bool shown) { shownInFolder = shown; });
    QMenu trayMenu;
    trayMenu.addAction("Open");
    // An icon that goes before the bus answers, as with a settings page closed at once.
    std::make_unique<Platform::TrayIcon>(trayMenu).reset();
    Platform::TrayIcon trayIcon(trayMenu);
    trayIcon.setIcon(QIcon(":/image/tray-monochrome-color-16.png"));
    trayIcon.setVisible(true);

    // Each question has its deadline; that of the file manager, or of the bus that it is on, is the longest.
    EXPECT_TRUE(support::waitUntil([&] { return shownInFolder.has_value(); })) << name;
    if (world.trayIconExpected) {
        EXPECT_TRUE(support::waitUntil([&] { return trayIcon.isAvailable(); })) << name;
    }
    if (world.connectionsExpected) {
        EXPECT_TRUE(support::waitUntil([] {
            return Platform::Bus::connection(QDBusConnection::SessionBus) &&
                   Platform::Bus::connection(QDBusConnection::SystemBus);
        })) << name;
        // The stand-in passes bytes and no descriptors, so the login manager's lock cannot come through it.
        EXPECT_TRUE(support::waitUntil([&] { return toasts.isAvailable(); })) << name;
    }
    toasts.clear();
    sleepLock.reset();
    EXPECT_LT(lateness.longest(), longestStall)
        << name << ": the main thread stalled for " << lateness.longestSeconds() << " s";
    support::markQuitting();
}

TEST(Bus, NoCallWaitsForASilentSlowOrPausedPeer)
{
    for (const Case& peer : cases()) {
        const support::ChildEnd end =
            support::runChildCase({std::string(caseVariable) + "=" + peer.name}, "BusChild.AsksEveryServiceOfTheCase");
        EXPECT_EQ(end.exitCode, 0) << peer.name << ":\n" << end.output << end.errors;
        if (!end.quit) {
            ADD_FAILURE() << peer.name << ": it never quit:\n" << end.output << end.errors;
            continue;
        }
        EXPECT_LT(*end.quit, longestQuit) << peer.name << ": quitting took " << end.quit->count() << " ms";
    }
}

constexpr char endCaseVariable[] = "PELMORA_BUS_END_CASE";

/// A thread of the program's inside Qt's bus library, through a bus that answers late, as the process ends.
struct EndCase
{
    const char* name;
    /// Sets the process up to reach the bus at `address`, and asks it.
    std::function<void(const std::string& address)> ask;
    /// How many clients greet the bus from sockets of their own before Qt connects to it.
    size_t greetings;
};

const std::vector<EndCase>& endCases()
{
    static const std::vector<EndCase> list{
        {"the start's question to the buses",
         [](const std::string& address) {
             useBus("DBUS_SESSION_BUS_ADDRESS", address);
             useBus("DBUS_SYSTEM_BUS_ADDRESS", address);
             Platform::Bus::connection(QDBusConnection::SessionBus);
         },
         2},
        {"the inquiry for the accessibility bus",
         [](const std::string& address) {
             useBus("AT_SPI_BUS_ADDRESS", address);
             Platform::AccessibilityBus::begin(1min);
         },
         1},
    };
    return list;
}

/// Run by `Bus.AnEndWhileAThreadIsInQtsBusLibraryWaitsForItAndEndsWhole` in a process of its own for each case.
TEST(BusChild, EndsWhileAThreadIsInQtsBusLibrary)
{
    const std::string name = qEnvironmentVariable(endCaseVariable).toStdString();
    const auto found = std::ranges::find(endCases(), name, &EndCase::name);
    ASSERT_NE(found, endCases().end()) << name;
    // Never destroyed: the end waits for the thread that works through it. Qt's connection takes a few of its answers.
    auto& slow = *new support::SlowBus(sandboxBusSocket(), 1s);
    found->ask(slow.address());
    // The client after those that greet it is Qt connecting, as an instance that hands its arguments over ends.
    ASSERT_TRUE(support::waitUntil([&] { return slow.clients() > found->greetings; })) << name;
    support::markQuitting();
}

TEST(Bus, AnEndWhileAThreadIsInQtsBusLibraryWaitsForItAndEndsWhole)
{
    for (const EndCase& endCase : endCases()) {
        const support::ChildEnd end = support::runChildCase({std::string(endCaseVariable) + "=" + endCase.name},
                                                            "BusChild.EndsWhileAThreadIsInQtsBusLibrary");
        EXPECT_EQ(end.exitCode, 0) << endCase.name << ":\n" << end.output << end.errors;
        EXPECT_TRUE(end.quit) << endCase.name << ": the case did not reach its end:\n" << end.output << end.errors;
    }
}

} // namespace
