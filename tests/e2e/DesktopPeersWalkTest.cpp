#include "ProgramTest.h"
#include "WindowText.h"

#include <Gui/accessibility/AccessibilityBridge.h>
#include <support/AccessibilityBus.h>
#include <support/Buses.h>
#include <support/Desktop.h>
#include <support/Files.h>
#include <support/Throttle.h>
#include <support/Wait.h>
#include <support/qt/BusService.h>
#include <support/qt/TrayWatcherAnswer.h>
#include <support/site/Content.h>

#include <QDBusConnectionInterface>
#include <QDBusVariant>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <functional>
#include <iostream>
#include <memory>
#include <thread>

#include <sched.h>

namespace e2e {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using Part = support::AccessibilityBus::Part;
namespace site = support::site;

/// The limits that every case holds to. A wait on a peer that gives no answer lasts the bus's time-out of 25 s or for
/// ever, and one on the held disk for ever: each limit lies far below those. The end waits out its own deadline here,
/// as the walk holds the disk, and is held to the 2 s of every end: beside the walks, 24 at a time beside a processor
/// and disk load, its median was 1.30 s and its longest 1.51 s.
constexpr auto longestStall = 1s;
constexpr auto longestEnd = 2s;
/// The window comes within 2 s of the start, or within the time that a start with every peer well took, where that is
/// longer on a busy machine, and `peerFaultCost` more: each case makes such a start first, before its peers fail.
constexpr auto longestStart = 2s;
/// What a failing peer may cost the start: the time that the start gives the accessibility peers, which the window
/// waits out where the session bus or one of them does not answer, and what two starts of the program a few seconds
/// apart differ by on a busy machine, mostly under 0.5 s. Beside the walks, 8 at a time beside a processor and disk
/// load, such a start came 0.7 s to 1.7 s later than the one with every peer well, and mostly 0.9 s to 1.2 s later.
constexpr auto peerFaultCost = Gui::AccessibilityBridge::patience + 500ms;
/// How long a slow peer takes for each answer, as on a loaded desktop.
constexpr auto slowAnswer = 2s;

/// The longest that a start with a peer failing may take, given the start with every peer well.
Clock::duration longestFaultedStart(Clock::duration wellStart)
{
    return std::max<Clock::duration>(longestStart, wellStart) + peerFaultCost;
}

double seconds(Clock::duration duration)
{
    return std::chrono::duration<double>(duration).count();
}

/// The desktop of one case: its peers, as they are made to fail, and what the program is started with to meet them.
class Desktop
{
public:
    ~Desktop()
    {
        // A throttle goes before the peer whose process it stops, a peer before the bus that it is on.
        while (!m_kept.empty())
            m_kept.pop_back();
    }

    template <typename Peer, typename... Arguments>
    Peer& keep(Arguments&&... arguments)
    {
        auto peer = std::make_shared<Peer>(std::forward<Arguments>(arguments)...);
        m_kept.push_back(peer);
        return *peer;
    }

    /// A desktop's service on the session bus played by the test, which gives the answer to each call, or none.
    void serve(const QString& name, const support::BusService::Answer& answer, const QString& path = "/org")
    {
        keep<support::BusService>(name, answer, QDBusConnection::SessionBus, path);
    }

    std::vector<std::string> environment;
    /// Lines of the settings' main group, and of groups after it.
    std::string settings;
    /// What fails once the program runs, if anything: a peer that answered its first questions.
    std::function<void()> midRun;

private:
    std::vector<std::shared_ptr<void>> m_kept;
};

QDBusMessage neverAnswer(const QDBusMessage&)
{
    return {};
}

/// `answer`, given `slowAnswer` after each call.
support::BusService::Answer slowly(support::BusService::Answer answer)
{
    return [answer = std::move(answer)](const QDBusMessage& call) {
        std::this_thread::sleep_for(slowAnswer);
        return answer(call);
    };
}

/// What a notification daemon answers.
QDBusMessage notificationAnswer(const QDBusMessage& call)
{
    if (call.member() == "GetCapabilities")
        return call.createReply(QStringList{"body", "actions"});
    if (call.member() == "GetServerInformation")
        return call.createReply(QVariantList{"daemon", "desktop", "1", "1.2"});
    if (call.member() == "Notify")
        return call.createReply(QVariant::fromValue(uint(1)));
    return call.createReply();
}

/// What a tray's watcher answers, to Qt's questions and an icon's registration.
const support::BusService::Answer trayWatcherAnswer =
    support::trayWatcherAnswer([](const QDBusMessage& call) { return call.createReply(); });

constexpr char trayWatcher[] = "org.kde.StatusNotifierWatcher";
constexpr char trayWatcherPath[] = "/StatusNotifierWatcher";
constexpr char keyringService[] = "org.freedesktop.secrets";
/// A proxy with a login, whose password the program reads from the keyring as it starts.
constexpr char proxyWithLogin[] =
    "[Proxy]\nmigrationVersion=1\nproxyEnabled=true\nproxyHost=127.0.0.1\nproxyPort=3128\nproxyLogin=user\n";

/// The desktop's keyring, unlocked, on the session bus.
support::Process& startKeyring(Desktop& desktop)
{
    auto& keyring = desktop.keep<support::Process>(
        support::Command{"sh", "-c", "exec gnome-keyring-daemon -f --unlock -c secrets <<E\npassword\nE"});
    const auto* bus = QDBusConnection::sessionBus().interface();
    if (!support::waitUntil([&] { return bus->isServiceRegistered(keyringService).value(); }))
        throw std::runtime_error("the keyring did not start:\n" + keyring.errors());
    desktop.settings = proxyWithLogin;
    return keyring;
}

/// The accessibility bus with a screen reader running, or, for the launcher, without one: the bridge then asks the
/// launcher whether one runs.
support::AccessibilityBus& startAccessibilityBus(Desktop& desktop, Part part)
{
    if (part != Part::Launcher)
        desktop.environment.push_back("QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1");
    return desktop.keep<support::AccessibilityBus>();
}

void pausePart(Desktop& desktop, Part part)
{
    startAccessibilityBus(desktop, part).pause(part);
}

void pausePartMidRun(Desktop& desktop, Part part)
{
    auto& bus = startAccessibilityBus(desktop, part);
    desktop.midRun = [&bus, part] { bus.pause(part); };
}

void slowPart(Desktop& desktop, Part part)
{
    desktop.keep<support::Throttle>(startAccessibilityBus(desktop, part).process(part), slowAnswer);
}

/// What a launcher of the accessibility bus answers while a screen reader runs, naming the bus at `address`.
support::BusService::Answer launcherAnswer(const std::string& address)
{
    return [address = QString::fromStdString(address)](const QDBusMessage& call) {
        if (call.member() == "Get")
            return call.createReply(QVariant::fromValue(QDBusVariant(true)));
        if (call.member() == "GetAddress")
            return call.createReply(address);
        return call.createReply();
    };
}

/// A launcher of the accessibility bus that comes once the program runs, as a screen reader's desktop that starts
/// late or again: it answers, and the bus that it names takes connections and answers nothing.
void launcherComesMidRunWithItsBusPaused(Desktop& desktop)
{
    auto& bus = desktop.keep<support::OwnBus>();
    bus.pause();
    desktop.midRun = [&desktop, address = bus.address()] {
        desktop.serve("org.a11y.Bus", launcherAnswer(address), "/org/a11y/bus");
    };
}

/// A launcher of the accessibility bus that names a bus of the walk's own, on which the registry answers each call
/// late, as on a loaded desktop, once the start has found it there: its bus library answers the start's ping at once.
void registrySlowsAfterTheStart(Desktop& desktop)
{
    const auto& bus = desktop.keep<support::OwnBus>();
    desktop.keep<support::BusService>("org.a11y.atspi.Registry",
                                      slowly([](const QDBusMessage& call) { return call.createReply(); }),
                                      bus.address(), "/org/a11y/atspi");
    desktop.serve("org.a11y.Bus", launcherAnswer(bus.address()), "/org/a11y/bus");
}

struct PeerCase
{
    /// The peer and how it fails, as the case's name.
    const char* name;
    std::function<void(Desktop&)> arrange;
    /// The signal by which the desktop ends the program after the walk; none for Ctrl+Q.
    int endSignal = 0;
};

void PrintTo(const PeerCase& peerCase, std::ostream* out)
{
    *out << peerCase.name;
}

const PeerCase peerCases[] = {
    {"everyPeerWell", [](Desktop&) {}},
    {"sessionBusSilent",
     [](Desktop& desktop) {
         desktop.environment.push_back("DBUS_SESSION_BUS_ADDRESS=" + desktop.keep<support::SilentBus>().address());
     }},
    {"sessionBusPaused",
     [](Desktop& desktop) {
         auto& bus = desktop.keep<support::OwnBus>();
         bus.pause();
         desktop.environment.push_back("DBUS_SESSION_BUS_ADDRESS=" + bus.address());
     }},
    {"sessionBusSlow",
     [](Desktop& desktop) {
         auto& bus = desktop.keep<support::OwnBus>();
         desktop.keep<support::Throttle>(bus.process(), slowAnswer);
         desktop.environment.push_back("DBUS_SESSION_BUS_ADDRESS=" + bus.address());
     }},
    {"accessibilityLauncherSilent", [](Desktop& desktop) { desktop.serve("org.a11y.Bus", neverAnswer); }},
    {"accessibilityLauncherPaused", [](Desktop& desktop) { pausePart(desktop, Part::Launcher); }},
    {"accessibilityLauncherSlow", [](Desktop& desktop) { slowPart(desktop, Part::Launcher); }},
    {"accessibilityBusSilent",
     [](Desktop& desktop) {
         desktop.environment.push_back("QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1");
         desktop.environment.push_back("AT_SPI_BUS_ADDRESS=" + desktop.keep<support::SilentBus>().address());
     }},
    {"accessibilityBusPaused", [](Desktop& desktop) { pausePart(desktop, Part::Daemon); }},
    {"accessibilityBusSlow", [](Desktop& desktop) { slowPart(desktop, Part::Daemon); }},
    {"accessibilityRegistryPaused", [](Desktop& desktop) { pausePart(desktop, Part::Registry); }},
    {"accessibilityBusPausedMidRun", [](Desktop& desktop) { pausePartMidRun(desktop, Part::Daemon); }},
    {"accessibilityRegistryPausedMidRun", [](Desktop& desktop) { pausePartMidRun(desktop, Part::Registry); }},
    {"accessibilityRegistrySlow", [](Desktop& desktop) { slowPart(desktop, Part::Registry); }},
    {"accessibilityRegistrySlowsAfterTheStart", registrySlowsAfterTheStart},
    {"accessibilityLauncherComesMidRunWithItsBusPaused", launcherComesMidRunWithItsBusPaused},
    {"accessibilityLauncherComesMidRunWithItsBusPausedAndTheDesktopEndsTheProgram", launcherComesMidRunWithItsBusPaused,
     SIGTERM},
    {"trayWatcherSilent",
     [](Desktop& desktop) {
         desktop.settings = "systemTrayIconVisible=true\n";
         desktop.serve(trayWatcher, neverAnswer, trayWatcherPath);
     }},
    {"trayWatcherSlow",
     [](Desktop& desktop) {
         desktop.settings = "systemTrayIconVisible=true\n";
         desktop.serve(trayWatcher, slowly(trayWatcherAnswer), trayWatcherPath);
     }},
    // Answers its first three calls, the icon's registration among them, and then nothing more.
    {"trayWatcherFallsSilentAfterThreeAnswers",
     [](Desktop& desktop) {
         desktop.settings = "systemTrayIconVisible=true\n";
         desktop.serve(
             trayWatcher,
             [answered = std::make_shared<std::atomic<int>>(0)](const QDBusMessage& call) {
                 constexpr int answers = 3;
                 return ++*answered <= answers ? trayWatcherAnswer(call) : QDBusMessage();
             },
             trayWatcherPath);
     }},
    {"notificationDaemonSilent", [](Desktop& desktop) { desktop.serve("org.freedesktop.Notifications", neverAnswer); }},
    {"notificationDaemonSlow",
     [](Desktop& desktop) { desktop.serve("org.freedesktop.Notifications", slowly(notificationAnswer)); }},
    {"keyringSilent",
     [](Desktop& desktop) {
         desktop.settings = proxyWithLogin;
         desktop.serve(keyringService, neverAnswer);
     }},
    {"keyringPaused", [](Desktop& desktop) { startKeyring(desktop).signal(SIGSTOP); }},
    {"keyringSlow", [](Desktop& desktop) { desktop.keep<support::Throttle>(startKeyring(desktop).id(), slowAnswer); }},
};

/// Lets the disk answer again as it goes, whatever the case has come to.
struct HeldDisk
{
    ~HeldDisk() { fs::remove(file); }
    void hold() const { support::writeFile(file, ""); }

    const fs::path file = support::makeTemporaryFolder() / "held";
};

/// The longest time that the window's thread of the program has been kept from its event loop so far, as the probe
/// preloaded into it writes it down.
struct WindowStalls
{
    std::chrono::milliseconds longest() const
    {
        const std::string text = fs::exists(file) ? support::readFile(file) : "";
        return std::chrono::milliseconds(text.empty() ? 0 : std::stoll(text));
    }

    const fs::path file = support::makeTemporaryFolder() / "stalls";
};

/// The program with every read, write and sync of its settings and library folders held from a moment on, as on a
/// share that has stopped answering, and one desktop peer failing from the start. Each case walks every view and
/// action and holds the window's thread to a stall of at most a second, the window to two seconds after the start, or
/// as long as a start with every peer well takes on a busy machine and what a failing peer may cost, and the end to
/// two seconds after Ctrl+Q or the desktop's signal.
class DesktopPeersWalk : public ProgramTest, public testing::WithParamInterface<PeerCase>
{
protected:
    struct Step
    {
        const char* name;
        std::function<void()> act;
    };

    /// Every view that opens from the main window, and the actions that need no subscription.
    std::vector<Step> walk()
    {
        return {
            {"a search",
             [&] {
                 type("alice");
                 key("Escape");
             }},
            {"the menus",
             [&] {
                 key("F10");
                 for (int menu = 0; menu < 6; ++menu)
                     key("Right");
                 key("Escape");
             }},
            {"the preferences",
             [&] {
                 key("ctrl+comma");
                 ASSERT_TRUE(waitForWord(m_window, "Preferences")) << "no preferences came";
                 for (int page = 0; page < 4; ++page)
                     key("ctrl+Tab");
                 key("Escape");
                 ASSERT_TRUE(waitForWordsGone(m_window, {"Preferences", "General"}));
             }},
            {"About",
             [&] {
                 // Help, the last menu; Up goes to its last entry.
                 key("F10");
                 key("Left");
                 key("Up");
                 key("Return");
                 ASSERT_TRUE(dialogShown("^About Pelmora$"));
                 support::run({"xdotool", "key", "--clearmodifiers", "Escape"});
                 ASSERT_TRUE(dialogGone("^About Pelmora$"));
                 support::activateWindow(m_window);
             }},
            // Nothing answers for the service here: the download fails, and says so in its window and in a notice.
            // The notice's pop-up goes after a few seconds, which a loaded machine may take to read the screen: it is
            // read in the list of notices, where it stays.
            {"a single video",
             [&] {
                 downloadByLink(site::Post{.id = "7001", .author = "ana"}.link());
                 ASSERT_TRUE(waitForWord(m_window, "retrieved")) << "the download did not fail";
                 key("Escape");
                 ASSERT_TRUE(waitForWordsGone(m_window, {"retrieved", "Oops"}));
                 clickTheBell();
                 // Its title: the small text below it is read in pieces there.
                 ASSERT_TRUE(waitForWord(m_window, "error")) << "no notice of the failed download came";
                 key("Escape");
                 ASSERT_TRUE(waitForWordsGone(m_window, {"Notifications", "error"}));
             }},
            {"the import's file dialog",
             [&] {
                 key("shift+ctrl+o");
                 ASSERT_TRUE(dialogShown("^Import Subscriptions$"));
                 support::run({"xdotool", "key", "--clearmodifiers", "Escape"});
                 ASSERT_TRUE(dialogGone("^Import Subscriptions$"));
                 support::activateWindow(m_window);
             }},
        };
    }
};

TEST_P(DesktopPeersWalk, theWindowComesSoonStaysLiveAndTheEndComesSoon)
{
    const HeldDisk disk;
    const WindowStalls stalls;
    // The program, with the probes preloaded into it, and the variables `environment` set.
    const auto program = [&](const WindowStalls& stallsOfTheStart, const std::vector<std::string>& environment) {
        support::Command command{
            "env", "LD_PRELOAD=" WINDOW_SYNCS_PROBE, "SUPPORT_WINDOW_STALLS=" + stallsOfTheStart.file.string(),
            "SUPPORT_HOLD_DISK=" + disk.file.string(),
            "SUPPORT_HELD_FOLDERS=" + (home() / ".config/pelmora").string() + ":" + outputFolder().string()};
        command.insert(command.end(), environment.begin(), environment.end());
        command.push_back(PELMORA_PROGRAM);
        return command;
    };
    skipOnboarding();
    const auto wellStart = yardstickStart(program(WindowStalls(), {}));
    ASSERT_FALSE(m_window.empty()) << "at the start with every peer well";

    Desktop desktop;
    GetParam().arrange(desktop);
    skipOnboarding(desktop.settings);
    const auto start = timedStart(program(stalls, desktop.environment));
    ASSERT_FALSE(m_window.empty()) << GetParam().name;
    support::activateFront(m_window);
    std::string stalledBy;
    const auto noteStall = [&](const std::string& step) {
        if (stalledBy.empty() && stalls.longest() > longestStall)
            stalledBy = step;
    };
    ASSERT_TRUE(coreLoaded()) << m_program->output();
    noteStall("the start");
    // From now to the end, the disk answers nothing.
    disk.hold();
    if (desktop.midRun)
        desktop.midRun();

    for (const auto& [name, act] : walk()) {
        act();
        ASSERT_FALSE(HasFatalFailure()) << "at " << name;
        noteStall(name);
    }
    const double stall = seconds(stalls.longest());

    const int endSignal = GetParam().endSignal;
    auto quitting = Clock::now();
    if (endSignal != 0)
        m_program->signal(endSignal);
    else
        quitting = pressed("ctrl+q");
    const bool ended = support::waitUntil([&] { return !m_program->isRunning(); });
    const auto end = Clock::now() - quitting;
    const std::string peerCase = GetParam().name;
    std::cout << peerCase << ": the window after " << seconds(start) << " s (with every peer well "
              << seconds(wellStart) << " s), the longest stall " << stall << " s, the end after " << seconds(end)
              << " s\n";

    EXPECT_LT(start, longestFaultedStart(wellStart))
        << peerCase << ": the window was late, after " << seconds(start) << " s, and after " << seconds(wellStart)
        << " s with every peer well";
    EXPECT_EQ(stalledBy, "") << peerCase << ": the window's thread stalled for " << stall << " s, by the end of "
                             << stalledBy;
    EXPECT_TRUE(ended) << peerCase << ": the program never ended after it was asked to";
    EXPECT_LT(end, longestEnd) << peerCase << ": the end was late, after " << seconds(end) << " s";
    if (ended && endSignal != 0) {
        // Ended in order, and by the signal, so that whoever sent it learns that it did.
        EXPECT_EQ(m_program->wait(), 128 + endSignal) << m_program->errors();
        m_closed = true;
    }
    close();
}

/// The last of the processors that this test may run on, alone.
cpu_set_t lastProcessor()
{
    cpu_set_t processors;
    sched_getaffinity(0, sizeof processors, &processors);
    int last = 0;
    for (int processor = 0; processor < CPU_SETSIZE; ++processor) {
        if (CPU_ISSET(processor, &processors))
            last = processor;
    }
    cpu_set_t alone;
    CPU_ZERO(&alone);
    CPU_SET(last, &alone);
    return alone;
}

/// Puts every thread of `process` on `processors`: one that ends meanwhile needs none, and the threads that they start
/// take their processors.
void moveThreads(pid_t process, const cpu_set_t& processors)
{
    for (const fs::directory_entry& thread : fs::directory_iterator("/proc/" + std::to_string(process) + "/task"))
        sched_setaffinity(std::stoi(thread.path().filename()), sizeof processors, &processors);
}

using BusyProcessorEnd = ProgramTest;

// The settings' folder held, the end waits for it as long as it may, and the guard ends the process, on a processor
// that other work keeps busy: each of the program's threads must then get its turn to end as any work does, or the
// process outlives its bound until the last of them does.
TEST_F(BusyProcessorEnd, theProgramIsGoneSoonAfterQuit)
{
    skipOnboarding();
    const HeldDisk disk;
    launch({"env", "LD_PRELOAD=" WINDOW_SYNCS_PROBE, "SUPPORT_HOLD_DISK=" + disk.file.string(),
            "SUPPORT_HELD_FOLDERS=" + (home() / ".config/pelmora").string(), PELMORA_PROGRAM});
    ASSERT_TRUE(mainWindowShown()) << m_program->errors();
    ASSERT_TRUE(coreLoaded()) << m_program->output();
    disk.hold();
    // Every thread of the program on one processor, which a library's thread may have chosen for itself, beside a
    // program that keeps that processor busy.
    const cpu_set_t processor = lastProcessor();
    moveThreads(m_program->id(), processor);
    const support::Process busy({"sh", "-c", "while :; do :; done"});
    moveThreads(busy.id(), processor);

    const auto quitting = pressed("ctrl+q");
    EXPECT_TRUE(support::waitUntil([&] { return !m_program->isRunning(); })) << "the program did not end after Ctrl+Q";
    const auto end = Clock::now() - quitting;
    std::cout << "from Ctrl+Q to the end: " << seconds(end) << " s\n";
    EXPECT_LT(end, longestEnd) << "the end was late, after " << seconds(end) << " s";
    close();
}

INSTANTIATE_TEST_SUITE_P(, DesktopPeersWalk, testing::ValuesIn(peerCases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace e2e
