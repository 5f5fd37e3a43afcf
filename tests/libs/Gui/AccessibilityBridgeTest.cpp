#include <Gui/accessibility/AccessibilityBridge.h>
#include <Platform/AccessibilityBus.h>
#include <support/AccessibilityBus.h>
#include <support/Buses.h>
#include <support/EnvironmentTable.h>
#include <support/Wait.h>
#include <support/qt/BusService.h>
#include <support/qt/TimerLateness.h>

#include <QAccessible>
#include <QDBusConnectionInterface>
#include <QDBusPendingCallWatcher>
#include <QDBusServiceWatcher>
#include <QDBusVariant>

#include <gtest/gtest.h>

#include <csignal>

namespace {

constexpr char launcherService[] = "org.a11y.Bus";

/// Makes the bridge as the program does, and expects that the environment's table stays as the start prepared it.
void makeBridgeKeepingTheEnvironment()
{
    Gui::AccessibilityBridge::prepareEnvironment();
    const support::EnvironmentTable before = support::environmentTable();
    Gui::AccessibilityBridge::begin();
    Gui::AccessibilityBridge::make();
    EXPECT_EQ(support::environmentTable().place, before.place) << "the environment's table moved";
    EXPECT_EQ(support::environmentTable().variables, before.variables) << "a variable was added or removed";
}

// Every resolution of a host name and every local time reads the environment's table without a lock, on whichever
// thread asks: a variable added or removed while the program runs may move or shift that table under them.
TEST(AccessibilityBridge, ASilentBusLeavesTheEnvironmentsTableAsTheStartPreparedIt)
{
    constexpr char addressVariable[] = "AT_SPI_BUS_ADDRESS";
    qunsetenv(addressVariable);
    // Never destroyed: the question to it is given up, not answered.
    qputenv("DBUS_SESSION_BUS_ADDRESS", QByteArray::fromStdString((new support::SilentBus)->address()));
    makeBridgeKeepingTheEnvironment();
    // The program's children look for the desktop's bus themselves, as with no address at all.
    EXPECT_EQ(qgetenv(addressVariable), QByteArray());
    EXPECT_FALSE(QAccessible::isActive());
}

/// A launcher of the accessibility bus that comes once the program runs, as one that starts late or again, and never
/// answers: asked on the window's thread, as Qt's bridge asks every launcher that it follows, it would hold that thread
/// 25 s for each question.
class LauncherMidRun : public testing::Test
{
protected:
    LauncherMidRun()
    {
        qunsetenv("AT_SPI_BUS_ADDRESS");
        qunsetenv("QT_LINUX_ACCESSIBILITY_ALWAYS_ON");
    }

    /// As the program makes it, and expects that the environment's table stays as the start prepared it, with no
    /// variable of the bridge's own in it for the program's children.
    static void makeBridge()
    {
        makeBridgeKeepingTheEnvironment();
        EXPECT_FALSE(qEnvironmentVariableIsSet("QT_LINUX_ACCESSIBILITY_ALWAYS_ON"));
    }

    /// Has a launcher that never answers come, and expects that the window's thread was held up by nothing meanwhile.
    void expectASilentLauncherHoldsUpNothing() const
    {
        const QDBusConnection bus = QDBusConnection::sessionBus();
        ASSERT_TRUE(bus.isConnected());
        bool seen = false;
        const QDBusServiceWatcher names(launcherService, bus, QDBusServiceWatcher::WatchForRegistration);
        QObject::connect(&names, &QDBusServiceWatcher::serviceRegistered, [&seen] { seen = true; });

        const support::BusService launcher(
            launcherService, [](const QDBusMessage&) { return QDBusMessage(); }, QDBusConnection::SessionBus,
            "/org/a11y/bus");
        ASSERT_TRUE(support::waitUntil([&] { return seen; })) << "the bus never told of the launcher";
        // Answered on the window's thread after everything that the launcher's coming queued there.
        QDBusPendingCallWatcher asked(bus.asyncCall(QDBusMessage::createMethodCall(
            "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "GetId")));
        ASSERT_TRUE(support::waitUntil([&] { return asked.isFinished(); }));

        EXPECT_LT(m_lateness.longest(), std::chrono::seconds(1))
            << "the window's thread stalled for " << m_lateness.longestSeconds() << " s";
    }

    const support::TimerLateness m_lateness;
};

TEST_F(LauncherMidRun, whereTheDesktopRanNoneAtTheStartHoldsUpNothing)
{
    makeBridge();
    expectASilentLauncherHoldsUpNothing();
}

TEST_F(LauncherMidRun, inThePlaceOfOneThatAScreenReaderUsesHoldsUpNothingAndTheProgramWasRead)
{
    // The launcher keeps what it is told in memory: the sandbox runs no settings service.
    setenv("GSETTINGS_BACKEND", "memory", 1);
    support::AccessibilityBus accessibility;
    // As a screen reader tells the launcher as it starts.
    support::run({"dbus-send", "--session", "--print-reply", "--dest=org.a11y.Bus", "/org/a11y/bus",
                  "org.freedesktop.DBus.Properties.Set", "string:org.a11y.Status", "string:ScreenReaderEnabled",
                  "variant:boolean:true"});
    makeBridge();
    ASSERT_TRUE(support::waitUntil([&] { return accessibility.applications().find(':') != std::string::npos; }))
        << "the program is not on the accessibility bus";
    // As the desktop's launcher ends, and another takes its name.
    kill(accessibility.process(support::AccessibilityBus::Part::Launcher), SIGKILL);
    ASSERT_TRUE(support::waitUntil(
        [] { return !QDBusConnection::sessionBus().interface()->isServiceRegistered(launcherService).value(); }));
    expectASilentLauncherHoldsUpNothing();
}

/// A bus that the user named through the variable, with its registry running, and none of the launcher that started
/// it on the session bus.
class NamedBus : public testing::Test
{
protected:
    NamedBus()
    {
        qunsetenv("QT_LINUX_ACCESSIBILITY_ALWAYS_ON");
        qputenv(addressVariable, m_address);
        kill(m_accessibility.process(support::AccessibilityBus::Part::Launcher), SIGKILL);
        const bool gone = support::waitUntil(
            [] { return !QDBusConnection::sessionBus().interface()->isServiceRegistered(launcherService).value(); });
        EXPECT_TRUE(gone) << "the launcher's name stayed on the session bus";
    }

    /// Makes the bridge as the program does, and expects that the program's children are given the user's bus.
    void makeBridge() const
    {
        makeBridgeKeepingTheEnvironment();
        EXPECT_EQ(qgetenv(addressVariable), m_address);
    }

    bool programRead() const
    {
        return support::waitUntil([&] { return m_accessibility.applications().find(':') != std::string::npos; });
    }

    static constexpr char addressVariable[] = "AT_SPI_BUS_ADDRESS";
    support::AccessibilityBus m_accessibility;
    const QByteArray m_address = QByteArray::fromStdString(m_accessibility.address());
};

// Qt's bridge takes the connection that the start made to the user's bus, whatever address the launcher gives, and
// serves it, though the launcher says that no screen reader runs: the user named the bus to be read.
TEST_F(NamedBus, isServedWhereALauncherRuns)
{
    const support::BusService launcher(
        launcherService,
        [](const QDBusMessage& call) {
            if (call.member() == "GetAddress")
                return call.createReply(QString("unix:path=/dev/null"));
            return call.createReply(QVariant::fromValue(QDBusVariant(false)));
        },
        QDBusConnection::SessionBus, "/org/a11y/bus");
    makeBridge();
    EXPECT_TRUE(Platform::AccessibilityBus::finding(Gui::AccessibilityBridge::patience).served);
    EXPECT_TRUE(programRead()) << "the program is not on the bus that the user named";
}

// Without a launcher Qt's bridge connects to the bus but never registers with it: the start must not take it for
// served.
TEST_F(NamedBus, isNotTakenForServedWithoutALauncher)
{
    makeBridge();
    const Platform::AccessibilityBus::Finding found =
        Platform::AccessibilityBus::finding(Gui::AccessibilityBridge::patience);
    EXPECT_FALSE(found.served) << "the start took a bus for served that the program is never read on";
    EXPECT_EQ(found.reach, Platform::AccessibilityBus::Reach::NamedWithoutLauncher);
}

} // namespace
