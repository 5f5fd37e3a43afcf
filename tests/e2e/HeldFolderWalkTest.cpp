#include "LibraryWalk.h"

#include <support/Desktop.h>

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
/// lies far below it. The window's limit leaves room for what a busy machine makes of a start, which nothing of the
/// program can shorten: at rest the window comes within 0.4 s with the output folder held and within 1.4 s with the
/// data folder held (the start gives its folders 0.5 s each); beside the suite under load it took up to 2.7 s with
/// nothing held and every peer well, as the desktop peers' walk found, and up to 4.5 s here.
constexpr auto longestStall = 1s;
constexpr auto longestStart = 5s;
constexpr auto longestEnd = 2s;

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
/// preferences and, where the settings are held mid-run, the export's chooser, the window to five seconds after the
/// start, and the end to two seconds after Ctrl+Q or SIGTERM.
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
    if (heldCase.from == From::TheStart)
        hold();

    const auto starting = Clock::now();
    launch(command);
    ASSERT_TRUE(support::waitUntil([&] { return !(m_window = support::plainWindow("^Pelmora$")).empty(); }))
        << "no window came\n"
        << m_program->errors();
    const auto start = Clock::now() - starting;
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
    std::cout << heldCase.name << ": the window after " << seconds(start) << " s, the longest stall " << stall
              << " s, the end after " << seconds(end) << " s\n";
    EXPECT_LT(start, longestStart) << "the window was late, after " << seconds(start) << " s";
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
