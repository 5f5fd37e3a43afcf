#include "ProgramTest.h"

#include <support/Desktop.h>
#include <support/Files.h>
#include <support/PlantedChannel.h>
#include <support/Process.h>
#include <support/SystemTray.h>
#include <support/Wait.h>
#include <support/qt/BusService.h>
#include <support/qt/TrayWatcherAnswer.h>

#include <QDBusConnectionInterface>

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <ctime>
#include <fstream>
#include <functional>
#include <iomanip>
#include <iostream>
#include <optional>
#include <sstream>

namespace {

using e2e::home;
using e2e::ProgramTest;

/// Settings of a user who has used the program before: the window has its place, and the tray icon is `trayIcon`.
void writeSettings(bool trayIcon)
{
    std::filesystem::create_directories(home() / ".config/pelmora");
    std::ofstream(home() / ".config/pelmora/Pelmora.conf")
        << "[Settings]\nShowOnboardingScreen=false\nsystemTrayIconVisible=" << (trayIcon ? "true" : "false")
        << "\n[Dialog]\nmainWindowRect=@Rect(100 100 1000 700)\n";
}

TEST_F(ProgramTest, startedAtLogInWithTheTrayIconTheWindowWaitsInTheTrayUntilAsked)
{
    support::SystemTray tray;
    writeSettings(/*trayIcon=*/true);
    launch({PELMORA_PROGRAM, "--autostart"});
    ASSERT_TRUE(support::waitUntil([&] { return tray.dockRequests() > 0; })) << m_program->errors();
    // By the time the core has loaded, a window that was to be shown would have been.
    ASSERT_TRUE(coreLoaded());
    EXPECT_FALSE(mainWindowVisible());

    // As the tray's "Open" does, another start brings the window up.
    support::Process second({PELMORA_PROGRAM});
    EXPECT_EQ(second.wait(), 0);
    ASSERT_TRUE(mainWindowShown());
    key("ctrl+q");
    EXPECT_EQ(m_program->wait(), 0);
}

TEST_F(ProgramTest, startedAtLogInWithATrayWatcherThatNeverTakesTheIconTheWindowComesAfterAll)
{
    // The panel's watcher is there, and answers nothing.
    const support::BusService watcher(
        "org.kde.StatusNotifierWatcher", [](const QDBusMessage&) { return QDBusMessage(); },
        QDBusConnection::SessionBus, "/StatusNotifierWatcher");
    writeSettings(/*trayIcon=*/true);
    launch({PELMORA_PROGRAM, "--autostart"});
    // Left hidden, the window could not be reached: no icon brings it back.
    EXPECT_TRUE(mainWindowShown()) << m_program->errors();
    key("ctrl+q");
    EXPECT_EQ(m_program->wait(), 0);
}

// With no tray left, nothing could bring back a window that waits in one: it comes back by itself, and takes the keys
// that the user types at it, though it was closed while its thread was busy.
TEST_F(ProgramTest, aWindowClosedIntoTheTrayComesBackWhenTheTraysWatcherGoesAndNoXTrayIsThere)
{
    std::atomic<int> registrations = 0;
    std::optional<support::BusService> watcher(std::in_place, "org.kde.StatusNotifierWatcher",
                                               support::trayWatcherAnswer([&](const QDBusMessage& call) {
                                                   registrations += call.member() == "RegisterStatusNotifierItem";
                                                   return call.createReply();
                                               }),
                                               QDBusConnection::SessionBus, "/StatusNotifierWatcher");
    writeSettings(/*trayIcon=*/true);
    launch({PELMORA_PROGRAM});
    ASSERT_TRUE(mainWindowShown()) << m_program->errors();
    ASSERT_TRUE(support::waitUntil([&] { return registrations > 0; })) << "the watcher was never given the icon";
    {
        // Held still, the program is as busy as it can be: it learns at once of the close and of the keyboard that the
        // user gave the window again, from another program's window, before it could go.
        const support::Process other({"xmessage", "Another program"});
        std::string otherWindow;
        ASSERT_TRUE(support::waitUntil([&] { return !(otherWindow = support::shownWindow("^xmessage$")).empty(); }));
        m_program->signal(SIGSTOP);
        support::pressKeys(m_window, {"alt+F4"});
        support::activateWindow(otherWindow);
        support::activateWindow(m_window);
        m_program->signal(SIGCONT);
    }
    ASSERT_TRUE(support::waitUntil([] { return !mainWindowVisible(); })) << "the window was not closed";
    ASSERT_TRUE(m_program->isRunning()) << "closing the window with an icon in the tray ended the program";

    // As the panel ends for good.
    watcher.reset();
    ASSERT_TRUE(mainWindowShown()) << "the window stays hidden with no tray to bring it back";
    // The window comes back without taking the keyboard from where the user has it; the user clicks it to quit.
    support::activateWindow(m_window);
    key("ctrl+q");
    ASSERT_TRUE(support::waitUntil([&] { return !m_program->isRunning(); }))
        << "Ctrl+Q, typed at the window that came back, did not quit";
    EXPECT_EQ(m_program->wait(), 0);
}

/// The sandbox's X server, paused as with SIGSTOP for as long as the object lives, as a display that has hung.
class PausedDisplay
{
public:
    PausedDisplay() : m_server(support::processNamed("Xvfb")) { kill(m_server, SIGSTOP); }
    ~PausedDisplay() { kill(m_server, SIGCONT); }
    PausedDisplay(const PausedDisplay&) = delete;
    PausedDisplay& operator=(const PausedDisplay&) = delete;

private:
    const pid_t m_server;
};

// A main thread that waits for the display, in a paint or in a window's teardown, never comes back to the end: the
// end has its bound all the same, and ends by the signal that asked for it.
TEST_F(ProgramTest, theDesktopsSignalEndsTheProgramWhileTheDisplayIsPaused)
{
    writeSettings(/*trayIcon=*/false);
    launch({PELMORA_PROGRAM});
    ASSERT_TRUE(mainWindowShown()) << m_program->errors();
    ASSERT_TRUE(coreLoaded());
    {
        const PausedDisplay display;
        const auto asked = std::chrono::steady_clock::now();
        m_program->signal(SIGTERM);
        const bool ended = support::waitUntil([&] { return !m_program->isRunning(); });
        const auto took = std::chrono::steady_clock::now() - asked;
        std::cout << "the end after " << std::chrono::duration<double>(took).count() << " s\n";
        ASSERT_TRUE(ended) << "the program never ended while the display was paused";
        // The limit of the end's walks, which leaves room for a busy machine; the end's own bound is 2 s.
        EXPECT_LT(took, std::chrono::seconds(5));
    }
    EXPECT_EQ(m_program->wait(), 128 + SIGTERM) << m_program->errors();
    m_closed = true;
}

TEST_F(ProgramTest, aTrayThatStartsAfterTheProgramTakesItsIcon)
{
    writeSettings(/*trayIcon=*/true);
    launch({PELMORA_PROGRAM, "--autostart"});
    // Without a tray the window opens, or the program could not be reached.
    ASSERT_TRUE(mainWindowShown());
    support::SystemTray tray;
    EXPECT_TRUE(support::waitUntil([&] { return tray.dockRequests() > 0; })) << m_program->errors();
    key("ctrl+q");
    EXPECT_EQ(m_program->wait(), 0);
}

TEST_F(ProgramTest, theWindowOpensAtOtherStartsEvenWithATray)
{
    const support::SystemTray tray;
    for (const bool autoStarted : {true, false}) {
        writeSettings(/*trayIcon=*/!autoStarted);
        support::Command command{PELMORA_PROGRAM};
        if (autoStarted)
            command.push_back("--autostart");
        launch(command);
        ASSERT_TRUE(mainWindowShown()) << autoStarted;
        key("ctrl+q");
        EXPECT_EQ(m_program->wait(), 0) << autoStarted;
    }
}

TEST_F(ProgramTest, aSettingsFileThatCannotBeReadIsNamedAtStartAndLeftAsItWas)
{
    namespace fs = std::filesystem;
    const fs::path file = home() / ".config/pelmora/Pelmora.conf";
    const std::string settings =
        "[Settings]\nShowOnboardingScreen=false\noutputFolder=" + (home() / "Library").string() + "\n";
    // The user's notes, outside the home folder, which a link in the settings' place names.
    const fs::path notes = support::makeTemporaryFolder() / "notes.txt";
    const std::string noteText = "Buy milk\nCall Ana\n";
    const std::string linkReason = "it is a link to " + notes.string() + ", and it does not read as settings";
    std::u16string wide(settings.begin(), settings.end());
    const std::string utf16 = "\xFF\xFE" + std::string(reinterpret_cast<const char*>(wide.data()), wide.size() * 2);
    const struct
    {
        const char* kind;
        const char* reason;
        std::function<void()> arrange;
        /// What stands at the file's place, to be the same after the run.
        std::function<std::string()> state;
    } cases[] = {
        {"folder", "it is a folder, not a file", [&] { support::writeFile(file / "notes.txt", settings); },
         [&] { return support::readFile(file / "notes.txt"); }},
        {"file of mode 000", "Permission denied",
         [&] {
             support::writeFile(file, settings);
             fs::permissions(file, fs::perms::none);
         },
         [&] { return support::readFile(file) + std::to_string(int(fs::status(file).permissions())); }},
        {"file in UTF-16", "it is not text in UTF-8", [&] { support::writeFile(file, utf16); },
         [&] { return support::readFile(file); }},
        {"file of garbage", "it is not text in UTF-8", [&] { support::writeFile(file, support::randomBytes(4096)); },
         [&] { return support::readFile(file); }},
        {"file of plain text", "it does not read as settings", [&] { support::writeFile(file, noteText); },
         [&] { return support::readFile(file); }},
        {"link to notes", linkReason.c_str(),
         [&] {
             support::writeFile(notes, noteText);
             fs::create_directories(file.parent_path());
             fs::create_symlink(notes, file);
         },
         [&] { return support::readFile(notes) + std::to_string(fs::is_symlink(file)); }},
        {"pipe", "it is not a regular file",
         [&] {
             fs::create_directories(file.parent_path());
             support::run({"mkfifo", file.string()});
         },
         [&] { return std::to_string(int(fs::status(file).type())); }},
    };
    for (const auto& [kind, reason, arrange, state] : cases) {
        SCOPED_TRACE(kind);
        fs::remove_all(file.parent_path());
        arrange();
        const std::string before = state();
        // The sandbox runs the program as root, whom a file's mode does not stop; without those capabilities it does.
        m_program = std::make_unique<support::Process>(support::Command{
            "setpriv", "--bounding-set=-dac_override,-dac_read_search", PELMORA_PROGRAM, "--log", "Feedback"});
        ASSERT_TRUE(mainWindowShown()) << m_program->errors();
        ASSERT_TRUE(dialogShown("^Pelmora$")) << "no message came";
        std::string name = std::string("unreadable-settings-") + kind;
        std::ranges::replace(name, ' ', '-');
        shoot(name);
        const std::string said = m_program->output() + m_program->errors();
        EXPECT_THAT(said, testing::HasSubstr("The settings file " + file.string() + " cannot be read: " + reason));
        key("Return");
        close();
        EXPECT_EQ(state(), before);
    }
}

TEST_F(ProgramTest, aSecondStartThatTheRunningCopyDoesNotAnswerSaysSoInsteadOfEndingSilently)
{
    e2e::skipOnboarding();
    start();
    // As a copy whose window has gone while it still ends.
    m_program->signal(SIGSTOP);
    support::Process second({PELMORA_PROGRAM});
    EXPECT_EQ(second.wait(), EXIT_FAILURE);
    EXPECT_THAT(second.errors(), testing::HasSubstr("Pelmora is running already but gives no answer"));
    m_program->signal(SIGCONT);

    // A copy that answers takes the arguments, and the second start ends well.
    support::Process third({PELMORA_PROGRAM});
    EXPECT_EQ(third.wait(), 0);
}

TEST_F(ProgramTest, aSecondStartHandsItsArgumentsOverBeforeItReadsASecret)
{
    // A proxy with a login, whose password the program keeps in the keyring.
    e2e::skipOnboarding();
    std::ofstream(home() / ".config/pelmora/Pelmora.conf", std::ios::app)
        << "[Proxy]\nproxyHost=127.0.0.1\nproxyPort=3128\nproxyLogin=user\n";
    start();

    std::mutex mutex;
    std::vector<uint> callers;
    const support::BusService keyring("org.freedesktop.secrets", [&](const QDBusMessage& call) {
        const uint caller = QDBusConnection::sessionBus().interface()->servicePid(call.service());
        const std::lock_guard lock(mutex);
        callers.push_back(caller);
        return QDBusMessage(); // Silent, as a keyring that waits for its password.
    });
    support::Process second({PELMORA_PROGRAM, "https://www.tiktok.com/@ana"});
    EXPECT_EQ(second.wait(), 0);
    const std::lock_guard lock(mutex);
    EXPECT_THAT(callers, testing::Not(testing::Contains(uint(second.id()))));
}

TEST_F(ProgramTest, aStartWhileTheCopyBeforeItIsEndingWaitsForThatEndAndOpensItsOwnWindow)
{
    // An older release kept the session in the settings, and the program moves it into the keyring as it starts. The
    // keyring takes every call and answers none, so the end waits for it as long as the end may wait at all.
    e2e::skipOnboarding("SessionIdCookies=sessionid=0123456789\n");
    const support::BusService keyring("org.freedesktop.secrets", [](const QDBusMessage&) { return QDBusMessage(); });
    launch({PELMORA_PROGRAM, "--log", "start"});
    ASSERT_TRUE(mainWindowShown());
    const auto quitting = pressed("ctrl+q");
    ASSERT_TRUE(support::waitUntil([&] {
        return m_program->output().find("Application execution has ended") != std::string::npos;
    })) << m_program->output();

    const std::unique_ptr<support::Process> ending = std::move(m_program);
    launch({PELMORA_PROGRAM});
    EXPECT_EQ(ending->wait(), 0);
    const std::chrono::duration<double> quit = std::chrono::steady_clock::now() - quitting;
    std::cout << "from Ctrl+Q to the end: " << quit.count() << " s\n";
    EXPECT_LT(quit, std::chrono::seconds(2));
    EXPECT_TRUE(m_program->isRunning()) << "the start ended with the copy before it:\n" << m_program->errors();
    EXPECT_TRUE(mainWindowShown()) << "the start opened no window of its own";
}

TEST_F(ProgramTest, aStartNeverHandsItsArgumentsToAChannelThatAnotherUserCouldHaveMade)
{
    // Without a runtime folder the channel is kept in the temporary folder, under a name that anybody can know. Another
    // user made it first, open to all, listens in it and holds the lock of a running copy.
    e2e::skipOnboarding();
    const std::string runtime = std::getenv("XDG_RUNTIME_DIR");
    ::unsetenv("XDG_RUNTIME_DIR");
    const std::filesystem::path planted =
        std::filesystem::temp_directory_path() / ("PELMORA-" + std::to_string(::geteuid()));
    std::filesystem::create_directory(planted);
    std::filesystem::permissions(planted, std::filesystem::perms::all);
    const support::PlantedChannel channel(planted);
    ASSERT_TRUE(channel.planted());

    launch({PELMORA_PROGRAM, "https://www.tiktok.com/@ana/video/7001?private=1"});
    ::setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
    EXPECT_TRUE(mainWindowShown()) << "the start ended without a window:\n" << m_program->errors();
    EXPECT_FALSE(channel.reached()) << "the start connected to the other user's channel";
    close();
    EXPECT_THAT(m_program->output() + m_program->errors(),
                testing::HasSubstr("Refused the channel to a running copy, " + planted.string()));
}

/// When the program logged the first line that holds `text`, by the time that begins the line; none if it logged none.
std::optional<std::chrono::system_clock::time_point> loggedAt(const std::string& output, const std::string& text)
{
    const std::size_t found = output.find(text);
    if (found == std::string::npos)
        return std::nullopt;
    // As "2026-12-29 22:23:27.352978 +0000 (0x00000030) [trace] [start] ...", in UTC.
    std::istringstream line(output.substr(output.rfind('\n', found) + 1));
    std::tm time{};
    double fraction = 0;
    line >> std::get_time(&time, "%Y-%m-%d %H:%M:%S") >> fraction;
    if (line.fail())
        throw std::runtime_error("no time before " + text);
    return std::chrono::system_clock::from_time_t(timegm(&time)) +
           std::chrono::duration_cast<std::chrono::system_clock::duration>(std::chrono::duration<double>(fraction));
}

double secondsBetween(std::chrono::system_clock::time_point earlier, std::chrono::system_clock::time_point later)
{
    return std::chrono::duration<double>(later - earlier).count();
}

TEST_F(ProgramTest, aProxyPasswordInAKeyringThatDoesNotAnswerHoldsUpNeitherTheWindowNorTheExit)
{
    support::Process keyring({"sh", "-c", "exec gnome-keyring-daemon -f --unlock -c secrets <<E\npassword\nE"});
    const auto* bus = QDBusConnection::sessionBus().interface();
    ASSERT_TRUE(support::waitUntil([&] { return bus->isServiceRegistered("org.freedesktop.secrets").value(); }));
    e2e::skipOnboarding();
    std::ofstream(home() / ".config/pelmora/Pelmora.conf", std::ios::app)
        << "[Proxy]\nmigrationVersion=1\nproxyEnabled=true\nproxyHost=127.0.0.1\nproxyPort=3128\nproxyLogin=user\n";

    // Silent from now on, until the program has ended. The program logs the steps of its start with their times.
    keyring.signal(SIGSTOP);
    launch({PELMORA_PROGRAM, "--log", "Feedback;start"});
    ASSERT_TRUE(mainWindowShown());
    const auto quitting = std::chrono::system_clock::now();
    key("ctrl+q");
    EXPECT_EQ(m_program->wait(), 0);
    keyring.signal(SIGCONT);

    // After a while the program gives up on the keyring and says so, on a loaded machine even before the quit. The
    // window came before that, and the end did not wait for it: whatever waits for the keyring comes only after.
    const std::string said = m_program->output() + m_program->errors();
    const auto shown = loggedAt(said, "MainWindow is shown");
    const auto gaveUp = loggedAt(said, "The keyring did not answer");
    ASSERT_TRUE(shown) << said;
    if (gaveUp) {
        EXPECT_TRUE(*shown < *gaveUp) << "the window waited for the keyring: it came "
                                      << secondsBetween(*gaveUp, *shown) << " s after the program gave up on it";
        EXPECT_TRUE(*gaveUp < quitting) << "the end waited for the keyring: the program gave up on it "
                                        << secondsBetween(quitting, *gaveUp) << " s after it was asked to quit";
    }
}

} // namespace
