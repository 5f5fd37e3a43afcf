#include "LibraryWalk.h"

#include <support/Desktop.h>

#include <chrono>
#include <functional>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include <sched.h>

namespace e2e {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

/// What the walks hold the window's thread to, whatever else the processor runs.
constexpr auto longestStall = 1s;
/// How many other programs keep the processor busy beside the program's own threads: each of those takes as large a
/// share of it as the window's thread, which so does each step's work that many times slower, as beside the suite
/// under load. Beside the walks, 24 at a time beside a processor and disk load, a file chooser stalled the window's
/// thread for 1.04-1.16 s; here the program's work as the choosers open stalled it for as long.
constexpr int busyPrograms = 12;

double seconds(std::chrono::milliseconds duration)
{
    return std::chrono::duration<double>(duration).count();
}

/// While it lives, the calling thread runs on `processor` alone, and so does each process that it starts meanwhile,
/// with every thread of that process, for as long as that process runs.
class OnOneProcessor
{
public:
    explicit OnOneProcessor(int processor)
    {
        sched_getaffinity(0, sizeof m_before, &m_before);
        cpu_set_t alone;
        CPU_ZERO(&alone);
        CPU_SET(processor, &alone);
        sched_setaffinity(0, sizeof alone, &alone);
    }
    ~OnOneProcessor() { sched_setaffinity(0, sizeof m_before, &m_before); }
    OnOneProcessor(const OnOneProcessor&) = delete;
    OnOneProcessor& operator=(const OnOneProcessor&) = delete;

private:
    cpu_set_t m_before;
};

/// The program and `busyPrograms` loops on one processor, the one that the test runs on as it begins, with the
/// probe that times the window's thread. Each step that opens a view from the main window holds that thread to a
/// stall of at most a second: what the step does there is short enough to be done in time on a processor so shared.
/// The stall of each step is printed.
class BusyProcessorWalk : public LibraryWalk
{
protected:
    struct Step
    {
        const char* name;
        std::function<void()> act;
    };

    /// The longest stall of the window's thread since the last call, as the probe preloaded into it wrote it down.
    /// The probe counts anew once its file has gone, which is taken away in one step, so that no stall written down
    /// meanwhile is lost.
    std::chrono::milliseconds longestStallSinceLast() const
    {
        const fs::path taken = m_stalls.string() + ".taken";
        std::error_code absent;
        fs::rename(m_stalls, taken, absent);
        const std::string text = absent ? "" : support::readFile(taken);
        return std::chrono::milliseconds(text.empty() ? 0 : std::stoll(text));
    }

    /// Starts the loops that share the program's processor.
    void keepTheProcessorBusy()
    {
        const OnOneProcessor pinned(m_processor);
        for (int loop = 0; loop < busyPrograms; ++loop)
            m_busy.push_back(std::make_unique<support::Process>(support::Command{"sh", "-c", "while :; do :; done"}));
    }

    /// Opens the file chooser that `shortcut` opens, whose title is `title`, and closes it again.
    void openAndCloseChooser(const std::string& shortcut, const std::string& title)
    {
        key(shortcut);
        ASSERT_TRUE(dialogShown("^" + title + "$")) << "no chooser came";
        support::run({"xdotool", "key", "--clearmodifiers", "Escape"});
        ASSERT_TRUE(dialogGone("^" + title + "$")) << "the chooser stayed";
        support::activateWindow(m_window);
    }

    const int m_processor = sched_getcpu();
    const fs::path m_stalls = support::makeTemporaryFolder() / "stalls";
    std::vector<std::unique_ptr<support::Process>> m_busy;
};

TEST_F(BusyProcessorWalk, theWindowStaysLiveAsItsViewsOpen)
{
    skipOnboarding(withoutPauses);
    {
        // Every thread of the program starts on the one processor.
        const OnOneProcessor pinned(m_processor);
        launch(
            {"env", "LD_PRELOAD=" WINDOW_SYNCS_PROBE, "SUPPORT_WINDOW_STALLS=" + m_stalls.string(), PELMORA_PROGRAM});
    }
    ASSERT_TRUE(mainWindowShown()) << m_program->errors();
    ASSERT_TRUE(coreLoaded()) << m_program->output();
    // A stack, so that there is something to export, whose run has ended before the processor gets busy.
    subscribe(m_alice.name);
    ASSERT_TRUE(reported(subscriptionFinished, 0));
    keepTheProcessorBusy();

    const Step steps[] = {
        {"the import's chooser", [&] { openAndCloseChooser("shift+ctrl+o", "Import Subscriptions"); }},
        {"the export's chooser", [&] { openAndCloseChooser("shift+ctrl+s", "Export Subscriptions"); }},
        {"the preferences",
         [&] {
             key("ctrl+comma");
             ASSERT_TRUE(waitForWord(m_window, "Preferences")) << "no preferences came";
             key("Escape");
             ASSERT_TRUE(waitForWordsGone(m_window, {"Preferences", "General"})) << "the preferences stayed";
             support::activateWindow(m_window);
         }},
    };
    longestStallSinceLast();
    std::string stalls;
    for (const auto& [name, act] : steps) {
        act();
        ASSERT_FALSE(HasFatalFailure()) << "at " << name;
        const auto stall = longestStallSinceLast();
        stalls += std::string(stalls.empty() ? "" : ", ") + name + " " + std::to_string(seconds(stall)) + " s";
        EXPECT_LE(stall, longestStall) << "the window's thread stalled for " << seconds(stall) << " s at " << name;
    }
    m_busy.clear();
    std::cout << "the longest stall of each step: " << stalls << "\n";
    close();
}

} // namespace
} // namespace e2e
