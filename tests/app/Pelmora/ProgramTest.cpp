#include "ProgramWindow.h"

#include <support/AccessibilityBus.h>
#include <support/Buses.h>
#include <support/Files.h>
#include <support/HostsFile.h>
#include <support/ProgramLines.h>
#include <support/SilentResolver.h>

#include <corvane/Addresses.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <optional>
#include <sstream>

#include <fcntl.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using program::closeWindow;
using program::findWindow;
using program::skipOnboarding;

fs::path home()
{
    return std::getenv("HOME");
}

TEST(ProgramTest, withAnEmptyHomeTheWindowOpensAndClosingItEndsTheProgramWithZero)
{
    support::Process program({PELMORA_PROGRAM});
    closeWindow(findWindow(), program);

    EXPECT_EQ(program.wait(), 0);
    // Views report their faults with the address of their file.
    EXPECT_THAT(program.output() + program.errors(), testing::Not(testing::HasSubstr("qrc:/")));
}

std::string geometry(const std::string& window)
{
    const std::string text = support::run({"xdotool", "getwindowgeometry", window});
    return text.substr(text.find("Geometry:"));
}

/// Starts the program again, whose window comes back with the `geometry` in which the run before left it.
void expectTheWindowAt(const std::string& left)
{
    support::Process program({PELMORA_PROGRAM});
    const std::string window = findWindow();
    EXPECT_EQ(geometry(window), left);
    closeWindow(window, program);
    EXPECT_EQ(program.wait(), 0);
}

TEST(ProgramTest, theWindowComesBackWhereTheUserLeftIt)
{
    std::string left;
    {
        support::Process program({PELMORA_PROGRAM});
        const std::string window = findWindow();
        // The new size is awaited here rather than by xdotool --sync, whose wait has no end.
        support::run({"xdotool", "windowsize", window, "1000", "700"});
        std::string seen;
        ASSERT_TRUE(support::waitUntil([&] { return (seen = geometry(window)).find("Geometry: 1000x700") == 0; }))
            << seen << support::run({"xprop", "-id", window, "WM_NORMAL_HINTS", "_NET_WM_STATE"}) << program.errors();
        left = geometry(window);
        closeWindow(window, program);
        ASSERT_EQ(program.wait(), 0);
    }
    expectTheWindowAt(left);
}

TEST(ProgramTest, theCoreLoadsWithoutAnyServerOfTheMaker)
{
    skipOnboarding();
    support::Process program({PELMORA_PROGRAM});
    const std::string window = findWindow();

    EXPECT_TRUE(support::waitUntil([] { return fs::exists(home() / "Videos/Pelmora/data.sqlite"); }));
    EXPECT_TRUE(fs::exists(home() / "Videos/Pelmora/..app.sqlite"));
    closeWindow(window, program);
    EXPECT_EQ(program.wait(), 0);
}

bool mainWindowGone()
{
    return support::plainWindow(program::mainWindow).empty();
}

TEST(ProgramTest, withAResolverThatNeverAnswersNobodyIsAskedForTheMakersHostsAndClosingEndsTheProgramAtOnce)
{
    const support::SilentResolver resolver;
    skipOnboarding();
    support::Process program({PELMORA_PROGRAM});
    const std::string window = findWindow();
    // Once the core has loaded, the start-up has asked for everything that it fetches.
    ASSERT_TRUE(support::waitUntil([&] {
        return program.output().find(support::libraryLoadedLine) != std::string::npos;
    })) << program.output()
        << program.errors() << testing::PrintToString(resolver.questions());

    ASSERT_TRUE(support::closeWindow(window, mainWindowGone));
    EXPECT_TRUE(support::waitUntil([&] { return !program.isRunning(); }, std::chrono::seconds(2)))
        << "the program went on after its window had closed";
    EXPECT_EQ(program.wait(), 0);
    EXPECT_THAT(resolver.questions(), testing::Each(testing::Not(testing::EndsWith(corvane::addresses::makerDomain))));
}

TEST(ProgramTest, withASessionBusThatNeverAnswersTheWindowComesAndClosingEndsTheProgramAtOnce)
{
    // Qt's bridge to the screen readers asks the session bus as the window's first item is made.
    const support::SilentBus bus;
    skipOnboarding();
    support::Process program({"env", "DBUS_SESSION_BUS_ADDRESS=" + bus.address(), PELMORA_PROGRAM});
    const std::string window = findWindow();
    ASSERT_FALSE(window.empty()) << program.output() << program.errors();

    ASSERT_TRUE(support::closeWindow(window, mainWindowGone));
    EXPECT_TRUE(support::waitUntil([&] { return !program.isRunning(); }, std::chrono::seconds(2)))
        << "the program went on after its window had closed";
    EXPECT_EQ(program.wait(), 0);
}

/// Closes the window and expects the program to end well within 2 s of it, although `holder` holds what the end waits
/// for.
void closeAndExpectASoonEnd(const std::string& window, support::Process& program, const std::string& holder)
{
    const auto closing = std::chrono::steady_clock::now();
    ASSERT_TRUE(support::closeWindow(window, mainWindowGone));
    EXPECT_TRUE(support::waitUntil([&] { return !program.isRunning(); }, std::chrono::seconds(2)))
        << "the program waited for " << holder << " after its window had closed";
    std::cout << "from closing to exit: "
              << std::chrono::duration<double>(std::chrono::steady_clock::now() - closing).count() << " s\n";
    EXPECT_EQ(program.wait(), 0) << program.errors();
}

TEST(ProgramTest, quittingDoesNotWaitForTheReachabilityChecksLookup)
{
    // The service's name is known to nobody but a name server that never answers.
    const support::HostsFile hosts("127.0.0.1 localhost\n");
    const support::SilentResolver resolver;
    skipOnboarding();
    support::Process program({PELMORA_PROGRAM});
    const std::string window = findWindow();
    ASSERT_FALSE(window.empty()) << program.output() << program.errors();
    ASSERT_TRUE(support::waitUntil([&] {
        return std::ranges::count(resolver.questions(), std::string(corvane::addresses::serviceWebHost)) > 0;
    })) << testing::PrintToString(resolver.questions());

    closeAndExpectASoonEnd(window, program, "the lookup");
}

TEST(ProgramTest, withEachPartOfTheAccessibilityBusPausedTheWindowComesAndClosingEndsTheProgramAtOnce)
{
    using Part = support::AccessibilityBus::Part;
    // Each part that the bridge to the screen readers asks, waiting, holds the window 25 s a question when paused.
    constexpr auto noWait = std::chrono::seconds(10);
    struct Case
    {
        std::optional<Part> paused;
        std::string peer;
        /// Whether a screen reader runs from the start: without one, the bridge asks the launcher whether one does.
        bool reader;
    };
    const Case cases[] = {{std::nullopt, "none", true},
                          {Part::Launcher, "the accessibility bus's launcher", false},
                          {Part::Daemon, "the accessibility bus", true},
                          {Part::Registry, "the accessibility registry", true}};
    skipOnboarding();
    for (const auto& [part, peer, reader] : cases) {
        SCOPED_TRACE("paused: " + peer);
        support::AccessibilityBus bus;
        if (part)
            bus.pause(*part);
        const auto starting = std::chrono::steady_clock::now();
        support::Process program(reader ? support::Command{"env", "QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1", PELMORA_PROGRAM}
                                        : support::Command{PELMORA_PROGRAM});
        const std::string window = findWindow();
        ASSERT_FALSE(window.empty()) << program.output() << program.errors();
        const auto took = std::chrono::steady_clock::now() - starting;
        std::cout << "paused " << peer << ": from the start to the window "
                  << std::chrono::duration<double>(took).count() << " s\n";
        EXPECT_LT(took, noWait);
        if (part) {
            EXPECT_THAT(program.output() + program.errors(), testing::HasSubstr(peer + " does not answer"));
        } else {
            EXPECT_TRUE(support::waitUntil([&] { return bus.applications().find(':') != std::string::npos; }))
                << bus.applications() << program.output();
        }
        closeAndExpectASoonEnd(window, program, "the accessibility bus");
    }
}

TEST(ProgramTest, eachSignalToEndEndsTheProgramInOrderByThatSignalWithTheLibrarysJournalWrittenBack)
{
    skipOnboarding();
    const fs::path journal = home() / "Videos/Pelmora/data.sqlite-wal";
    for (const int signal : {SIGTERM, SIGHUP, SIGINT}) {
        SCOPED_TRACE(strsignal(signal));
        support::Process program({PELMORA_PROGRAM});
        ASSERT_FALSE(findWindow().empty()) << program.output() << program.errors();
        ASSERT_TRUE(support::waitUntil([&] {
            return program.output().find(support::libraryLoadedLine) != std::string::npos;
        })) << program.output();
        ASSERT_TRUE(fs::exists(journal)) << "the library runs with no journal";
        program.signal(signal);
        EXPECT_EQ(program.wait(std::chrono::seconds(2)), 128 + signal) << program.errors();
        EXPECT_FALSE(fs::exists(journal)) << "the library's journal was left behind";
    }
}

TEST(ProgramTest, theDisplayGoingAwayEndsTheProgramInOrderWithTheLibrarysJournalWrittenBack)
{
    skipOnboarding();
    const fs::path journal = home() / "Videos/Pelmora/data.sqlite-wal";
    // A display of its own, on a number that is free, which it writes out once it takes connections.
    support::Process server({"Xvfb", "-displayfd", "1", "-nolisten", "tcp", "-screen", "0", "1280x800x24"});
    ASSERT_TRUE(support::waitUntil([&] { return server.output().find('\n') != std::string::npos; })) << server.errors();
    const std::string display = ":" + server.output().substr(0, server.output().find('\n'));
    support::Process program({"env", "DISPLAY=" + display, PELMORA_PROGRAM});
    ASSERT_TRUE(support::waitUntil([&] {
        return program.output().find(support::libraryLoadedLine) != std::string::npos;
    })) << program.output();
    ASSERT_TRUE(fs::exists(journal)) << "the library runs with no journal";

    // As at log-out; the server clears its lock file on the way.
    server.signal(SIGTERM);
    EXPECT_EQ(program.wait(std::chrono::seconds(2)), EXIT_FAILURE) << program.errors();
    EXPECT_FALSE(fs::exists(journal)) << "the library's journal was left behind\n"
                                      << program.output() << program.errors();
    EXPECT_THAT(program.output() + program.errors(), testing::HasSubstr("The connection to the display has broken"));
}

/// The disk syncs that the window's thread of a program started by `command` makes, as the probe preloaded into it
/// writes them down: a paragraph for each, the file and then the stack.
class WindowSyncs
{
public:
    support::Command command() const
    {
        return {"env", "LD_PRELOAD=" WINDOW_SYNCS_PROBE, "SUPPORT_WINDOW_SYNCS=" + m_record.string(), PELMORA_PROGRAM};
    }

    /// The syncs since the last call, but for the lock by which starts take turns: that is taken before there is any
    /// window, and no start can go on without it.
    std::string take()
    {
        std::string syncs;
        std::istringstream paragraphs(fs::exists(m_record) ? support::readFile(m_record) : "");
        fs::remove(m_record);
        const std::string turnLock = "sync of " + fs::temp_directory_path().string() + "/PELMORA-";
        for (std::string line, paragraph; std::getline(paragraphs, line);) {
            paragraph += line + '\n';
            if (!line.empty())
                continue;
            if (!paragraph.starts_with(turnLock))
                syncs += paragraph;
            paragraph.clear();
        }
        return syncs;
    }

private:
    fs::path m_record = support::makeTemporaryFolder() / "syncs";
};

/// Starts the program with the onboarding done, waits for its library to load and closes its window.
void runUntilTheLibraryIsLoaded(const support::Command& command)
{
    support::Process program(command);
    const std::string window = findWindow();
    ASSERT_TRUE(support::waitUntil([&] {
        return program.output().find(support::libraryLoadedLine) != std::string::npos;
    })) << program.output();
    closeWindow(window, program);
    EXPECT_EQ(program.wait(), 0);
}

TEST(ProgramTest, theWindowsThreadWaitsForNoDiskSyncFromAFirstStartOrAReturningOneToTheirEnd)
{
    WindowSyncs syncs;
    {
        support::Process program(syncs.command());
        closeWindow(findWindow(), program);
        EXPECT_EQ(program.wait(), 0);
        EXPECT_EQ(syncs.take(), "") << "the first start, which shows the onboarding";
    }
    skipOnboarding();
    runUntilTheLibraryIsLoaded(syncs.command());
    EXPECT_EQ(syncs.take(), "") << "the start that makes the library, whose first writes its end puts into the file";

    runUntilTheLibraryIsLoaded(syncs.command());
    EXPECT_EQ(syncs.take(), "") << "a returning start";
}

TEST(ProgramTest, withADiskThatHoldsEverySyncClosingEndsTheProgramSoonAndTheNextStartKeepsTheWindowsPlace)
{
    skipOnboarding();
    const fs::path held = support::makeTemporaryFolder() / "held";
    std::string left;
    {
        support::Process program(
            {"env", "LD_PRELOAD=" WINDOW_SYNCS_PROBE, "SUPPORT_HOLD_SYNCS=" + held.string(), PELMORA_PROGRAM});
        const std::string window = findWindow();
        ASSERT_FALSE(window.empty()) << program.output() << program.errors();
        ASSERT_TRUE(support::waitUntil([&] {
            return program.output().find(support::libraryLoadedLine) != std::string::npos;
        })) << program.output();
        // From now to the end, no sync but the window's thread's returns: the settings' saves and the closes of both
        // databases wait for the disk.
        support::writeFile(held, "");
        // The window's new place is saved, for the next start.
        support::run({"xdotool", "windowsize", window, "1000", "700"});
        ASSERT_TRUE(support::waitUntil([&] { return (left = geometry(window)).find("Geometry: 1000x700") == 0; }))
            << left;
        closeAndExpectASoonEnd(window, program, "the disk");
    }
    expectTheWindowAt(left);
}

TEST(ProgramTest, withADiskThatHoldsEverySyncFromBeforeTheStartTheWindowComesAndClosingEndsTheProgramSoon)
{
    skipOnboarding();
    const fs::path held = support::makeTemporaryFolder() / "held";
    support::writeFile(held, "");
    const auto starting = std::chrono::steady_clock::now();
    support::Process program(
        {"env", "LD_PRELOAD=" WINDOW_SYNCS_PROBE, "SUPPORT_HOLD_SYNCS=" + held.string(), PELMORA_PROGRAM});
    const std::string window = findWindow();
    ASSERT_FALSE(window.empty()) << "the window waited for the disk\n" << program.output() << program.errors();
    std::cout << "from the start to the window: "
              << std::chrono::duration<double>(std::chrono::steady_clock::now() - starting).count() << " s\n";
    closeAndExpectASoonEnd(window, program, "the disk");
}

/// An inotify descriptor that hears when `file` is closed after a read, by anyone; -1 if none can be had.
int watchReads(const fs::path& file)
{
    const int descriptor = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (descriptor >= 0 && ::inotify_add_watch(descriptor, file.c_str(), IN_CLOSE_NOWRITE) < 0) {
        ::close(descriptor);
        return -1;
    }
    return descriptor;
}

/// Waits until the file that `descriptor` watches has been read, and closes the descriptor.
bool waitForRead(int descriptor)
{
    alignas(inotify_event) char events[4096];
    const bool read =
        descriptor >= 0 && support::waitUntil([&] { return ::read(descriptor, events, sizeof events) > 0; });
    if (descriptor >= 0)
        ::close(descriptor);
    return read;
}

TEST(ProgramTest, theCoreReadsTheSettingsFileNamedByEitherOption)
{
    skipOnboarding();
    for (const std::string option : {"-st", "--settings"}) {
        const fs::path file = support::makeTemporaryFolder() / "my settings.json";
        support::writeFile(file, R"({"tiktok":{}})");
        // Nothing else reads the file: a read that ends is the program's.
        const int reads = watchReads(file);

        support::Process program({PELMORA_PROGRAM, option, file.string()});
        const std::string window = findWindow();
        EXPECT_TRUE(waitForRead(reads)) << option;
        closeWindow(window, program);
        EXPECT_EQ(program.wait(), 0) << option;
    }
}

TEST(ProgramTest, aSecondStartHandsItsArgumentsOverAndEndsWithZero)
{
    support::Process first({PELMORA_PROGRAM});
    const std::string window = findWindow();

    support::Process second({PELMORA_PROGRAM, "--locale", "de"});
    EXPECT_EQ(second.wait(), 0);
    EXPECT_TRUE(first.isRunning());
    closeWindow(window, first);
    EXPECT_EQ(first.wait(), 0);
}

TEST(ProgramTest, anArgumentCannotForgeALineOfTheLogNorFillIt)
{
    const std::string forged = "2026-12-29 12:00:00.000 (1) [error] forged";
    support::Process program({PELMORA_PROGRAM, "--note=x\r\n" + forged, "--long=" + std::string(100'000, 'y')});
    closeWindow(findWindow(), program);
    EXPECT_EQ(program.wait(), 0);

    const std::string output = program.output();
    EXPECT_THAT(output, testing::HasSubstr("--note=x\\r\\n" + forged + " --long=yyy"));
    EXPECT_THAT(output, testing::Not(testing::HasSubstr("\n" + forged)));
    EXPECT_THAT(output, testing::HasSubstr("y... (98007 more bytes)"));
    EXPECT_THAT(output, testing::Not(testing::HasSubstr(std::string(10'000, 'y'))));
}

TEST(ProgramTest, afterTheFirstIsKilledTheNextStartOpensAWindow)
{
    {
        support::Process first({PELMORA_PROGRAM});
        findWindow();
        first.signal(SIGKILL);
        first.wait();
    }
    support::Process next({PELMORA_PROGRAM});
    closeWindow(findWindow(), next);
    EXPECT_EQ(next.wait(), 0);
}

std::size_t crashReports()
{
    const fs::path database = home() / ".local/share/pelmora/Pelmora/crashdb";
    std::size_t count = 0;
    for (const char* folder : {"pending", "completed"})
        if (fs::is_directory(database / folder))
            count += std::distance(fs::directory_iterator(database / folder), fs::directory_iterator());
    return count;
}

/// Starts the program and makes it crash once its window is there.
void crashOnceTheWindowIsThere()
{
    skipOnboarding();
    support::Process program({PELMORA_PROGRAM});
    findWindow();
    program.signal(SIGSEGV);
    program.wait();
}

TEST(ProgramTest, aCrashLeavesAReportInTheCrashDatabase)
{
    crashOnceTheWindowIsThere();
    EXPECT_TRUE(support::waitUntil([] { return crashReports() > 0; }));
}

TEST(ProgramTest, aCrashWhereTheDataFolderIsALinkLeavesItsReportBesideTheLinkNotThroughIt)
{
    // The user moved the data folder to another disk and left a link in its place.
    const fs::path moved = home() / "disk/pelmora";
    fs::create_directories(moved);
    fs::create_directories(home() / ".local/share/pelmora/Pelmora");
    fs::create_directory_symlink(moved, home() / ".local/share/pelmora/Pelmora/Pelmora");
    crashOnceTheWindowIsThere();
    EXPECT_TRUE(support::waitUntil([] { return crashReports() > 0; }));
    EXPECT_FALSE(fs::exists(moved.parent_path() / "crashdb")) << "the database went through the link";
}

/// Everything the program has written to its log files.
std::string logText()
{
    std::string text;
    for (const auto& file : fs::directory_iterator(home() / ".local/share/pelmora/Pelmora/Pelmora"))
        if (file.path().extension() == ".log")
            text += support::readFile(file.path());
    return text;
}

TEST(ProgramTest, aLoginInAnAddressOfTheCommandLineIsNotLogged)
{
    support::Process program({PELMORA_PROGRAM, "--appcast", "https://user:secret@127.0.0.2/app/appcast.xml",
                              "--news=https://token@127.0.0.2/app/news.json"});
    closeWindow(findWindow(), program);
    EXPECT_EQ(program.wait(), 0);

    const std::string log = program.output() + program.errors() + logText();
    EXPECT_THAT(log, testing::HasSubstr("args: "));
    EXPECT_THAT(log, testing::HasSubstr("https://***@127.0.0.2/app/appcast.xml"));
    EXPECT_THAT(log, testing::HasSubstr("--news=https://***@127.0.0.2/app/news.json"));
    EXPECT_THAT(log, testing::Not(testing::HasSubstr("secret")));
    EXPECT_THAT(log, testing::Not(testing::HasSubstr("token@")));
}

/// The program started by `env` with `environment` (`NAME=value`, or `-u NAME`), and given `arguments`.
support::Command programIn(const std::vector<std::string>& environment, const std::vector<std::string>& arguments = {})
{
    support::Command command{"env"};
    command.insert(command.end(), environment.begin(), environment.end());
    command.push_back(PELMORA_PROGRAM);
    command.insert(command.end(), arguments.begin(), arguments.end());
    return command;
}

/// A style of the controls that a desktop may name for every program, with the way it names it.
struct ForeignStyle
{
    const char* name;
    std::vector<std::string> environment;
    std::vector<std::string> arguments;
};

class UnderForeignStyle : public testing::TestWithParam<ForeignStyle>
{};

TEST_P(UnderForeignStyle, theWindowOpensAsMadeAndClosingItEndsTheProgramWithZero)
{
    skipOnboarding();
    support::Process program(programIn(GetParam().environment, GetParam().arguments));
    closeWindow(findWindow(), program);

    EXPECT_EQ(program.wait(), 0);
    EXPECT_THAT(program.output() + program.errors(), testing::Not(testing::HasSubstr("qrc:/")));
}

INSTANTIATE_TEST_SUITE_P(
    Starts, UnderForeignStyle,
    testing::Values(ForeignStyle{"widgetStyleNotInstalled", {"QT_STYLE_OVERRIDE=kvantum"}, {}},
                    ForeignStyle{"highContrastWidgetStyle", {"QT_STYLE_OVERRIDE=Adwaita-HighContrastInverse"}, {}},
                    ForeignStyle{"widgetStyleArgument", {}, {"-style", "kvantum"}},
                    ForeignStyle{"controlsStyleNotInstalled", {"QT_QUICK_CONTROLS_STYLE=org.kde.desktop"}, {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ProgramTest, aWindowWhoseViewsCannotBeMadeSaysSoAndEndsTheStartInOrderAndIsNoCrash)
{
    // The style of controls that the views are made for is missing from the Qt of this start, in a mount namespace
    // of its own.
    const fs::path empty = fs::path(std::getenv("TMPDIR")) / "empty";
    fs::create_directories(empty);
    support::Process program({"unshare", "--mount", "sh", "-c", R"(mount --bind "$0" "$1" && exec "$2")",
                              empty.string(), QT_QML_FOLDER "/QtQuick/Controls/Fusion", PELMORA_PROGRAM});

    // A message tells it, and the program ends once the user has closed it.
    std::string message;
    ASSERT_TRUE(support::waitUntil([&] { return !(message = support::shownWindow(program::mainWindow)).empty(); }))
        << program.errors();
    EXPECT_EQ(support::plainWindow(program::mainWindow), "") << "a main window came";
    EXPECT_THAT(logText(), testing::HasSubstr("[ShowFailed] qrc:/View/Main.qml"));
    closeWindow(message, program);
    EXPECT_EQ(program.wait(), EXIT_FAILURE);
    EXPECT_EQ(crashReports(), 0u);
    EXPECT_THAT(logText(), testing::AllOf(testing::HasSubstr("QtQuick.Controls.Fusion"),
                                          testing::HasSubstr("The program stops on an error: qrc:/View/Main.qml")));
}

/// A start in which the web engine cannot run, and the reason that the program gives for it.
struct EngineFailure
{
    const char* name;
    std::vector<std::string> environment;
    const char* reason;
};

class WithoutWebEngine : public testing::TestWithParam<EngineFailure>
{};

TEST_P(WithoutWebEngine, theWindowOpensAndSaysWhyAndClosingItEndsTheProgramWithZero)
{
    skipOnboarding();
    support::Process program(programIn(GetParam().environment));
    findWindow();
    const auto said = [&] { return program.output() + program.errors(); };
    ASSERT_TRUE(support::waitUntil([&] { return said().find("The web engine cannot start") != std::string::npos; }));
    EXPECT_THAT(said(), testing::HasSubstr(GetParam().reason));

    // The message comes over the main window; it goes first, then the window.
    program::closeMessageAndWindow(program);
    EXPECT_EQ(program.wait(), 0);
    EXPECT_EQ(crashReports(), 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Starts, WithoutWebEngine,
    testing::Values(EngineFailure{"asRootWithItsSandbox", {"-u", "QTWEBENGINE_DISABLE_SANDBOX"}, "(root)"},
                    EngineFailure{"withoutItsHelperProgram",
                                  {"QTWEBENGINEPROCESS_PATH=/nonexistent/QtWebEngineProcess"},
                                  "/nonexistent/QtWebEngineProcess is missing"}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
