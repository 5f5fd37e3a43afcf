#include "MainFixture.h"

#include <Base/core/ProgramEnd.h>
#include <Base/core/SettingsWriter.h>
#include <Dravelin/login/Login.h>
#include <Platform/Bus.h>
#include <support/Buses.h>
#include <support/ChildCase.h>
#include <support/Files.h>
#include <support/HeldSyncs.h>
#include <support/Process.h>
#include <support/qt/BusService.h>
#include <support/qt/TimerLateness.h>

#include <QApplication>
#include <QSettings>
#include <QStandardPaths>
#include <QTimer>
#include <QWidget>

#include <chrono>
#include <iostream>

namespace {

using namespace std::chrono_literals;
using namespace test;
using AppUtils::Qml::AuthState;
namespace fs = std::filesystem;

constexpr char caseVariable[] = "PELMORA_SIGN_IN_CASE";
/// Set for the start that comes after a case's end, in its home: its peers went with the process that they held.
constexpr char nextStartVariable[] = "PELMORA_SIGN_IN_NEXT_START";
constexpr char stallLine[] = "longest stall: ";
/// Told by a child whose session cannot reach the keyring, for its parent to judge where its end left the session.
constexpr char keyringOutOfReachLine[] = "the keyring out of reach";
constexpr auto longestStall = 1s;
constexpr auto longestQuit = 2s;

QDBusMessage never(const QDBusMessage&)
{
    return {};
}

void useBus(const char* variable, const std::string& address)
{
    qputenv(variable, QByteArray::fromStdString(address));
}

/// What becomes of the session's file where the keyring is missed, in a case whose disk is let go after the exit.
enum class SessionFile
{
    /// Nothing in particular.
    Untold,
    /// Its sync is held before the end, and the disk takes it whole as it answers, during the exit's cleanup: the next
    /// start is signed in with it.
    TakenAtTheExit,
    /// As `TakenAtTheExit`, but its folder is made read-only meanwhile, and the file is refused as the disk answers:
    /// the next start tells that the login was lost.
    RefusedAtTheExit,
};

/// The peers of one case, made before anything of the program asks a bus, and left running to the end of the process,
/// as peers that went silent would be: nothing of the test waits for them.
struct World
{
    /// Run once the program has started and reached its peers.
    std::vector<std::function<void()>> silence;
    /// The session cannot reach the keyring, so that the end gives its write up.
    bool keyringOutOfReach = false;
    /// From before the sign-in to the end of the process, the disk holds every sync but the window's thread's, for
    /// good: the saves of the settings, and the closes of the window's database and of the library, wait for it.
    bool diskHeld = false;
    /// What becomes of the session's file, with `diskHeld`.
    SessionFile sessionFile = SessionFile::Untold;
    /// Where the peers offer their services: the sandbox's bus, unless the case puts another in its place.
    std::string sessionPeers = qEnvironmentVariable("DBUS_SESSION_BUS_ADDRESS").toStdString();

    template <typename Peer, typename... Arguments>
    Peer& keep(Arguments&&... arguments)
    {
        return *new Peer(std::forward<Arguments>(arguments)...);
    }

    void silentPeer(const QString& name, const QString& path)
    {
        keep<support::BusService>(name, never, sessionPeers, path);
    }
};

/// A bus of its own in the place of `variable`'s, paused once the program has connected to it.
void pausedOnceConnected(World& world, const char* variable, QDBusConnection::BusType type)
{
    auto& bus = world.keep<support::OwnBus>();
    useBus(variable, bus.address());
    if (type == QDBusConnection::SessionBus) {
        world.sessionPeers = bus.address();
        world.keyringOutOfReach = true;
    }
    world.silence.push_back([&bus, type] {
        EXPECT_TRUE(support::waitUntil([type] { return Platform::Bus::connection(type).has_value(); }));
        bus.pause();
    });
}

struct Case
{
    const char* name;
    std::function<void(World&)> setUp;
    /// Sets the world's `diskHeld`; the parent then starts the program again in the child's home.
    bool diskHeld = false;
    /// Sets the world's `sessionFile`.
    SessionFile sessionFile = SessionFile::Untold;
};

const std::vector<Case>& cases()
{
    static const std::vector<Case> list{
        {"a session bus that accepts and never answers",
         [](World& world) {
             useBus("DBUS_SESSION_BUS_ADDRESS", world.keep<support::SilentBus>().address());
             world.keyringOutOfReach = true;
         }},
        {"a session bus paused once connected",
         [](World& world) { pausedOnceConnected(world, "DBUS_SESSION_BUS_ADDRESS", QDBusConnection::SessionBus); }},
        {"a system bus paused once connected",
         [](World& world) { pausedOnceConnected(world, "DBUS_SYSTEM_BUS_ADDRESS", QDBusConnection::SystemBus); }},
        {"a silent keyring",
         [](World& world) {
             world.silentPeer("org.freedesktop.secrets", "/org/freedesktop/secrets");
             world.keyringOutOfReach = true;
         }},
        {"a silent tray watcher",
         [](World& world) { world.silentPeer("org.kde.StatusNotifierWatcher", "/StatusNotifierWatcher"); }},
        {"a silent notification daemon",
         [](World& world) { world.silentPeer("org.freedesktop.Notifications", "/org/freedesktop/Notifications"); }},
        {"a session bus that never answers while the disk holds every sync",
         [](World& world) {
             useBus("DBUS_SESSION_BUS_ADDRESS", world.keep<support::SilentBus>().address());
             world.keyringOutOfReach = true;
         },
         /*diskHeld=*/true},
        {"no keyring while the disk holds every sync", [](World&) {}, /*diskHeld=*/true, SessionFile::TakenAtTheExit},
        {"no keyring while the disk holds every sync and the session's folder turns read-only", [](World&) {},
         /*diskHeld=*/true, SessionFile::RefusedAtTheExit},
        {"a silent keyring while the disk holds every sync",
         [](World& world) {
             world.silentPeer("org.freedesktop.secrets", "/org/freedesktop/secrets");
             world.keyringOutOfReach = true;
         },
         /*diskHeld=*/true},
    };
    return list;
}

/// The case named by the variable, set up before the fixture makes anything that may ask a bus.
struct CaseWorld
{
    CaseWorld()
    {
        const std::string name = qEnvironmentVariable(caseVariable).toStdString();
        const auto found = std::ranges::find(cases(), name, &Case::name);
        if (found == cases().end())
            throw std::runtime_error("no such case: " + name);
        if (!qEnvironmentVariableIsSet(nextStartVariable))
            found->setUp(world);
        world.diskHeld = found->diskHeld;
        world.sessionFile = found->sessionFile;
    }

    World world;
};

class SignInChild : public CaseWorld, public MainFixture
{
protected:
    SignInChild()
    {
        // The end's guard, as the program has it. Not where the disk is let go during the exit's cleanup, which must
        // then run whole for the case to tell what the next start finds: the guard would cut it short at the bound.
        if (!world.diskHeld)
            Base::ProgramEnd::arm();
        m_site.change([](site::World& world) { world.accounts.push_back({.name = "me"}); });
    }

    Dravelin::ViewModel::Login& login() { return *m_main->loginViewModel(); }

    /// Saves the post and then holds the disk, and changes a setting, whose save waits for it.
    void savePostAndHoldTheDisk()
    {
        paste(m_post.link());
        ASSERT_TRUE(support::waitUntil([&] { return singleStack().state() == SingleMediaStack::DoneState; }));
        m_disk = new support::HeldSyncs; // never let go, as a disk that has stopped answering
        m_main->settingsViewModel()->setDownloadCompletedNotificationsEnabled(false);
    }

    /// Where the session goes where the keyring is missed.
    static QString secretsFolder()
    {
        return QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation) + "/secrets";
    }

    /// Whether the disk holds the sync of the session's file.
    bool holdsTheSessionsFile() const
    {
        const std::string folder = secretsFolder().toStdString() + '/';
        return std::ranges::any_of(m_disk->heldFiles(),
                                   [&](const std::string& file) { return file.starts_with(folder); });
    }

    support::HeldSyncs* m_disk = nullptr;
};

/// Run by `SignInPeers.TheSignInWindowWaitsForNoSilentOrPausedPeerAndNeitherDoesTheEnd` in a process of its own for
/// each case, which it names.
TEST_F(SignInChild, SignsInClosesTheWindowAndQuits)
{
    const std::string name = qEnvironmentVariable(caseVariable).toStdString();
    const support::TimerLateness lateness;
    start();
    if (world.diskHeld) {
        ASSERT_NO_FATAL_FAILURE(savePostAndHoldTheDisk());
    }
    for (const auto& silence : world.silence)
        silence();

    // The site's form submits itself, and the window accepts itself once the user is signed in. Should it hang, it
    // is closed.
    QTimer::singleShot(support::patience, qApp, [] {
        if (QWidget* window = QApplication::activeModalWidget())
            window->close();
    });
    login().toggleLogin();
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr) << name << ": the sign-in window is still open";
    ASSERT_TRUE(support::waitUntil([&] { return login().state() == AuthState::LoggedInState; })) << name;
    EXPECT_TRUE(support::waitUntil([&] { return login().username() == "me"; })) << name;
    EXPECT_EQ(titles().value(0), "Authorization completed") << name;
    if (world.sessionFile != SessionFile::Untold) {
        EXPECT_TRUE(support::waitUntil([&] { return holdsTheSessionsFile(); })) << name;
    }
    if (world.sessionFile == SessionFile::RefusedAtTheExit) {
        const std::string folder = secretsFolder().toStdString();
        support::run({"mount", "--bind", folder, folder});
        support::run({"mount", "-o", "remount,bind,ro", folder});
    }

    EXPECT_LT(lateness.longest(), longestStall)
        << name << ": the window's thread stalled for " << lateness.longestSeconds() << " s";
    std::cout << stallLine << lateness.longestSeconds() << " s" << std::endl;
    support::markQuitting();
    // As the program, once the quit is asked: should the guard end the process, it tells of a failure so far.
    Base::ProgramEnd::begin(HasFailure() ? EXIT_FAILURE : EXIT_SUCCESS);
    if (world.keyringOutOfReach)
        std::cout << keyringOutOfReachLine << std::endl;
    m_main.reset();
    if (world.diskHeld)
        return; // What the end gave up to the disk, the next start tells.
    // As the program's application object does as it goes: what the settings' writer still holds is stored within
    // the end's deadline. What the end left, the parent reads once the process has gone, however it ended.
    Base::SettingsWriter::finishAtEnd();
}

/// Run after `SignsInClosesTheWindowAndQuits` in its home for a case whose end gave work up to a disk that did not
/// answer: the next start has lost nothing that the user did, and says that the session was not stored, unless the
/// disk took its file as it answered.
TEST_F(SignInChild, StartsAgainWithNothingLost)
{
    start();
    EXPECT_EQ(singleStack().mediaCount(), 1) << "the saved post";
    EXPECT_FALSE(m_main->settingsViewModel()->downloadCompletedNotificationsEnabled()) << "the changed setting";
    if (world.sessionFile == SessionFile::TakenAtTheExit) {
        EXPECT_TRUE(support::waitUntil([&] { return login().state() == AuthState::LoggedInState; }));
        EXPECT_FALSE(descriptions().join('\n').contains("keyring")) << descriptions().join('\n').toStdString();
        return;
    }
    ASSERT_TRUE(support::waitUntil([&] { return login().state() == AuthState::LoggedOutState; }));
    EXPECT_EQ(descriptions().value(0), "The last run ended before the keyring had stored your login, so you are logged "
                                       "out. Do you want to log in again?");
}

/// Where the end of a child that has gone left the session, in the child's `home`: in the file that takes it where the
/// desktop has no keyring, as here, or, where the keyring is out of reach, marked as lost if not in the file, so that
/// the next start tells of it.
void expectSessionKept(const Case& peer, const fs::path& home, const support::ChildEnd& end)
{
    const fs::path file = home / ".local/share/pelmora/Pelmora/secrets/Settings%2FSessionIdCookies";
    const bool inFile = fs::exists(file) && support::readFile(file).find(site::World().session) != std::string::npos;
    const QSettings settings(QString::fromStdString((home / ".config/pelmora/Pelmora.conf").string()),
                             QSettings::IniFormat);
    const bool markedLost = settings.value("Settings/SessionWritePending", false).toBool();
    EXPECT_TRUE(inFile || markedLost) << peer.name << ": the session was neither stored nor marked as lost";
    if (end.output.find(keyringOutOfReachLine) == std::string::npos) {
        EXPECT_TRUE(inFile && !markedLost) << peer.name;
    }
}

TEST(SignInPeers, TheSignInWindowWaitsForNoSilentOrPausedPeerAndNeitherDoesTheEnd)
{
    for (const Case& peer : cases()) {
        const std::string caseSetting = std::string(caseVariable) + "=" + peer.name;
        // A home of its own for each child, so that none starts signed in by the one before.
        const fs::path home = support::makeFreshHome();
        const std::string homeSetting = "HOME=" + home.string();
        std::vector<std::string> environment{caseSetting, homeSetting};
        // The disk answers again once the exit's cleanup is done, and what the end gave up goes on then.
        if (peer.diskHeld)
            environment.push_back(std::string(support::HeldSyncs::letGoAfterTheExitVariable) + "=1");
        const support::ChildEnd end = support::runChildCase(environment, "SignInChild.SignsInClosesTheWindowAndQuits");
        EXPECT_EQ(end.exitCode, 0) << peer.name << ":\n" << end.output << end.errors;
        if (peer.diskHeld) {
            EXPECT_THAT(end.output, testing::HasSubstr("settled")) << peer.name << ": the threads held did not settle";
        }
        if (!end.quit) {
            ADD_FAILURE() << peer.name << ": it never quit:\n" << end.output << end.errors;
            continue;
        }
        EXPECT_LT(*end.quit, longestQuit) << peer.name << ": quitting took " << end.quit->count() << " ms";
        if (const size_t stall = end.output.find(stallLine); stall != std::string::npos)
            std::cout << peer.name << ": " << end.output.substr(stall, end.output.find('\n', stall) - stall)
                      << ", quit " << end.quit->count() << " ms\n";
        if (!peer.diskHeld)
            expectSessionKept(peer, home, end);
        if (peer.diskHeld) {
            const support::ChildEnd next =
                support::runChildCase({caseSetting, homeSetting, std::string(nextStartVariable) + "=1"},
                                      "SignInChild.StartsAgainWithNothingLost");
            EXPECT_EQ(next.exitCode, 0) << peer.name << ", the next start:\n" << next.output << next.errors;
        }
    }
}

} // namespace
