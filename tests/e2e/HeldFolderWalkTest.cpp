#include "LibraryWalk.h"

#include <Base/system/FileSystem.h>
#include <support/Desktop.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <functional>
#include <iostream>
#include <memory>

namespace e2e {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

/// What every case holds to, whatever folder stops answering. A wait on a held folder lasts for ever, so each limit
/// lies far below it.
constexpr auto longestStall = 1s;
constexpr auto longestEnd = 2s;
/// The window comes within 2 s of the start, or within the time that a start with nothing held took, where that is
/// longer on a busy machine, and `heldFolderCost` more: each case makes such a start first. At rest the window comes
/// within 0.7 s with nothing held and within 1.2 s with a folder held; beside the walks, 24 at a time beside a
/// processor and disk load, they took up to 3.4 s and 3.3 s.
constexpr auto longestStart = 2s;
/// What a held folder may cost the start: the one wait that the start gives a folder, or the settings' file, that does
/// not answer before it takes it for one that cannot be used, and what two starts of the program a few seconds apart
/// differ by on a busy machine, which was up to 0.9 s either way there, and mostly under 0.5 s.
constexpr auto heldFolderCost = Base::FileSystem::makeFolderLimit + 500ms;

/// The longest that a start with a folder held may take, given the start with nothing held.
Clock::duration longestHeldStart(Clock::duration unheldStart)
{
    return std::max<Clock::duration>(longestStart, unheldStart) + heldFolderCost;
}

double seconds(Clock::duration duration)
{
    return std::chrono::duration<double>(duration).count();
}

/// The folders that the program keeps its files in.
enum class Folder
{
    Output,
    Config,
    Data,
};

fs::path pathOf(Folder folder)
{
    switch (folder) {
    case Folder::Output:
        return outputFolder();
    case Folder::Config:
        return home() / ".config/pelmora";
    case Folder::Data:
        break;
    }
    return home() / ".local/share/pelmora";
}

/// What the case holds: the folder, and for the settings the file beside it that Qt's file dialog shares with every
/// program of Qt.
std::string heldPaths(Folder folder)
{
    if (folder == Folder::Config)
        return pathOf(folder).string() + ":" + (home() / ".config/QtProject.conf").string();
    return pathOf(folder).string();
}

/// From when on the folder answers nothing.
enum class From
{
    TheStart,
    MidRun,
};

/// How the user or the desktop ends the program.
enum class End
{
    Quit,
    Terminate,
};

/// The desktop's part of a case, such as a screen reader's bus that comes paused mid-run: its peers are kept for as
/// long as the case runs, its variables added to the start's environment, and `midRun` called once the folder is
/// held.
struct Desktop
{
    std::vector<std::shared_ptr<void>> kept;
    std::vector<std::string> environment;
    std::function<void()> midRun;
};

struct HeldCase
{
    const char* name;
    Folder folder;
    From from;
    End end;
    /// Makes the desktop of the case before the program starts; none for a plain one.
    std::function<void(Desktop&)> arrange;
};

void PrintTo(const HeldCase& heldCase, std::ostream* out)
{
    *out << heldCase.name;
}

const HeldCase heldCases[] = {
    {"outputFolderFromTheStartQuit", Folder::Output, From::TheStart, End::Quit},
    {"outputFolderFromTheStartTerminate", Folder::Output, From::TheStart, End::Terminate},
    {"outputFolderMidRunQuit", Folder::Output, From::MidRun, End::Quit},
    {"outputFolderMidRunTerminate", Folder::Output, From::MidRun, End::Terminate},
    {"configFolderFromTheStartQuit", Folder::Config, From::TheStart, End::Quit},
    {"configFolderFromTheStartTerminate", Folder::Config, From::TheStart, End::Terminate},
    {"configFolderMidRunQuit", Folder::Config, From::MidRun, End::Quit},
    {"configFolderMidRunTerminate", Folder::Config, From::MidRun, End::Terminate},
    {"dataFolderFromTheStartQuit", Folder::Data, From::TheStart, End::Quit},
    {"dataFolderFromTheStartTerminate", Folder::Data, From::TheStart, End::Terminate},
    {"dataFolderMidRunQuit", Folder::Data, From::MidRun, End::Quit},
    {"dataFolderMidRunTerminate", Folder::Data, From::MidRun, End::Terminate},
};

/// The program with one of its folders held, as a share that has stopped answering: every call on a path in it waits,
/// and every read, write and sync of what was opened there, from the start or once the library has loaded and a run
/// writes to it. Each case holds the window's thread to a stall of at most a second while the user searches, opens the
/// preferences and, where the settings are held mid-run, the export's chooser, the window to two seconds after the
/// start, or as long as a start with nothing held takes on a busy machine and the held folder's one wait, and the end
/// to two seconds after Ctrl+Q or SIGTERM.
class HeldFolderWalk : public LibraryWalk, public testing::WithParamInterface<HeldCase>
{
protected:
    ~HeldFolderWalk() override
    {
        // Lets the disk answer again, so that a program that did not end can be closed.
        fs::remove(m_hold);
    }

    void hold() const { support::writeFile(m_hold, ""); }

    std::chrono::milliseconds longestStallSoFar() const
    {
        const std::string text = fs::exists(m_stalls) ? support::readFile(m_stalls) : "";
        return std::chrono::milliseconds(text.empty() ? 0 : std::stoll(text));
    }

    void walk(const HeldCase& heldCase);

    const fs::path m_hold = support::makeTemporaryFolder() / "held";
    const fs::path m_stalls = support::makeTemporaryFolder() / "stalls";
};

void HeldFolderWalk::walk(const HeldCase& heldCase)
{
    Desktop desktop;
    if (heldCase.arrange)
        heldCase.arrange(desktop);
    skipOnboarding(withoutPauses);
    const fs::path folder = pathOf(heldCase.folder);
    fs::create_directories(folder);
    support::Command command{"env", "LD_PRELOAD=" WINDOW_SYNCS_PROBE, "SUPPORT_WINDOW_STALLS=" + m_stalls.string(),
                             "SUPPORT_HOLD_DISK=" + m_hold.string(),
                             "SUPPORT_HELD_FOLDERS=" + heldPaths(heldCase.folder)};
    command.insert(command.end(), desktop.environment.begin(), desktop.environment.end());
    command.push_back(PELMORA_PROGRAM);
    const auto unheldStart = yardstickStart(command);
    ASSERT_FALSE(m_window.empty()) << "at the start with nothing held";
    if (heldCase.from == From::TheStart)
        hold();

    const auto start = timedStart(command);
    ASSERT_FALSE(m_window.empty());
    support::activateFront(m_window);
    std::string stalledBy;
    const auto noteStall = [&](const std::string& step) {
        if (stalledBy.empty() && longestStallSoFar() > longestStall)
            stalledBy = step;
    };
    // A settings file whose disk gives no answer is one that cannot be read: the run starts with the defaults, and
    // says so in front of the window.
    if (heldCase.folder == Folder::Config && heldCase.from == From::TheStart) {
        ASSERT_TRUE(dialogShown("^Pelmora$")) << "no message told of the settings";
        EXPECT_THAT(m_program->output() + m_program->errors(), testing::HasSubstr("its disk gave no answer"));
        support::run({"xdotool", "key", "--clearmodifiers", "Return"});
        ASSERT_TRUE(support::waitUntil([&] { return support::frontWindow(m_window) == m_window; }));
        support::activateWindow(m_window);
    }
    if (heldCase.from == From::MidRun) {
        ASSERT_TRUE(coreLoaded()) << m_program->output();
        noteStall("the start");
        // A run that writes its posts into the library and the output folder as the disk stops answering.
        subscribe(m_alice.name);
        ASSERT_FALSE(HasFatalFailure());
        hold();
        if (desktop.midRun)
            desktop.midRun();
        noteStall("the start");
    }
    if (heldCase.folder == Folder::Config && heldCase.from == From::MidRun) {
        // The export's chooser, Qt's own dialog, now that there is a stack to export, with the settings file that it
        // shares with every program of Qt held too.
        key("shift+ctrl+s");
        EXPECT_TRUE(dialogShown("^Export Subscriptions$")) << "no export's chooser came";
        support::run({"xdotool", "key", "--clearmodifiers", "Escape"});
        EXPECT_TRUE(dialogGone("^Export Subscriptions$")) << "the export's chooser stayed";
        support::activateWindow(m_window);
        noteStall("the export's chooser");
    }
    noteStall("the start");
    type("bert");
    key("Escape");
    noteStall("a search");
    key("ctrl+comma");
    EXPECT_TRUE(waitForWord(m_window, "Preferences")) << "no preferences came";
    key("Escape");
    // Ctrl+Q acts only for the window that has the keyboard, which a busy window manager may give back late once the
    // preferences have gone: a Ctrl+Q sent before was let pass, and the Returns meant for the question went into the
    // main field, until one of them subscribed to its text.
    EXPECT_TRUE(waitForWordsGone(m_window, {"Preferences", "General"})) << "the preferences stayed";
    support::activateWindow(m_window);
    noteStall("the preferences");
    const double stall = seconds(longestStallSoFar());

    auto ending = Clock::now();
    if (heldCase.end == End::Quit) {
        // A run that goes on asks first, with Quit in focus.
        ending = pressed("ctrl+q");
    } else {
        m_program->signal(SIGTERM);
    }
    // The end waits for the held folder as long as it may: meanwhile the window is to be gone from the screen, not
    // stand there frozen, which a window still there as long after as the longest stall allowed would be.
    bool windowStayed = false;
    EXPECT_TRUE(support::waitUntil([&] {
        if (heldCase.end == End::Quit)
            try {
                key("Return");
            } catch (const std::runtime_error&) {
            }
        if (!m_program->isRunning())
            return true;
        windowStayed = windowStayed || (Clock::now() - ending > longestStall && mainWindowVisible());
        return false;
    })) << "the program never ended";
    const auto end = Clock::now() - ending;
    std::cout << heldCase.name << ": the window after " << seconds(start) << " s (with nothing held "
              << seconds(unheldStart) << " s), the longest stall " << stall << " s, the end after " << seconds(end)
              << " s\n";
    EXPECT_LT(start, longestHeldStart(unheldStart))
        << "the window was late, after " << seconds(start) << " s, and after " << seconds(unheldStart)
        << " s with nothing held";
    EXPECT_EQ(stalledBy, "") << "the window's thread stalled for " << stall << " s, by the end of " << stalledBy;
    EXPECT_LT(end, longestEnd) << "the end was late, after " << seconds(end) << " s";
    // Where the window's own thread is held at the end, as by the library's writes, only the end's first step can
    // take the window away; elsewhere the end's waits for the held disk can.
    EXPECT_FALSE(windowStayed) << "the window stayed on the screen, frozen, until the program had ended";
    if (m_program->isRunning()) {
        fs::remove(m_hold);
        m_program->signal(SIGKILL);
    }
    const int exitCode = m_program->wait();
    EXPECT_EQ(exitCode, heldCase.end == End::Quit ? 0 : 128 + SIGTERM) << m_program->errors();
    m_closed = true;
    const std::string diskCalls = windowDiskCalls();
    EXPECT_TRUE(diskCalls.empty()) << "the window's thread made file-system calls once the window had shown:\n"
                                   << diskCalls.substr(0, 20'000);
}

TEST_P(HeldFolderWalk, theWindowComesSoonStaysLiveAndTheEndComesSoon)
{
    walk(GetParam());
}

INSTANTIATE_TEST_SUITE_P(, HeldFolderWalk, testing::ValuesIn(heldCases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace e2e
