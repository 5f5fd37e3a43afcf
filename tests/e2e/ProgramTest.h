#pragma once

#include <support/Process.h>
#include <support/ProgramLines.h>
#include <support/WindowProbe.h>

#include <gmock/gmock.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace e2e {

/// The home folder of the sandbox, where the program keeps its settings and library.
std::filesystem::path home();

/// Where the program saves what it downloads, unless the user chooses another folder.
std::filesystem::path outputFolder();

/// Writes settings under which the program starts without its onboarding, so that the core loads at once, and the
/// lines `more` of the same group.
void skipOnboarding(const std::string& more = {});

/// The highest interaction intensity, as a user sets it in the settings: with no pause between the runs of two
/// subscriptions, a walk need not wait minutes for its second one.
inline constexpr char withoutPauses[] = "interactionIntensity=2\n";

/// Puts a program of that name first on the PATH that writes its arguments to the returned file, a line a call, and
/// ends with `exitCode`.
std::filesystem::path recordCalls(const std::string& program, int exitCode = 0);
/// The calls that `recordCalls` wrote to `record`, oldest first; none where nothing called.
std::vector<std::string> recordedCalls(const std::filesystem::path& record);

/// The menus of the menu bar, from the left.
enum class Menu
{
    File,
    Edit,
    Download,
    View,
    Tools,
    Help,
};

/// The shipped program, driven as a user drives it: keys go to its window through the X server. Every case fails
/// if a view reported a fault.
class ProgramTest : public testing::Test
{
protected:
    ~ProgramTest() override;

    void start();
    /// Starts another copy of the program, such as an installed one, with `arguments` besides those of every start.
    void start(const std::filesystem::path& program, const std::vector<std::string>& arguments = {});
    /// Starts the program, `command` naming it first, without waiting for its window.
    void launch(support::Command command);
    /// Starts the program with `command` and gives the time until its window came; `m_window` is empty if none did.
    std::chrono::steady_clock::duration timedStart(const support::Command& command);
    /// The time that a start of the program with `command` takes in a home of its own, with this home's settings and
    /// certificates, as the yardstick of a start of the same case that meets a fault: a busy machine slows both. The
    /// program is closed again.
    std::chrono::steady_clock::duration yardstickStart(support::Command command);
    /// Waits for the main window, and activates it or the message in front of it.
    [[nodiscard]] bool mainWindowShown();
    /// Whether the main window is on the screen now.
    static bool mainWindowVisible();
    /// Closes the window as a user does, and expects a clean exit. The program's output stays readable.
    void close();

    /// Waits for a window other than the main one whose title matches `pattern`, and activates it.
    [[nodiscard]] bool dialogShown(const std::string& pattern);
    /// As `dialogShown`, and gives the window; empty if none came.
    std::string shownDialog(const std::string& pattern);

    /// Types `path`, which lies in this test's own folders, into the file dialog that has the keyboard.
    static void typeFileName(const std::filesystem::path& path);
    /// Opens the file dialog that `shortcut` opens, whose title matches `title`, types `path` (inside the home folder)
    /// into it and accepts it; true once the dialog has closed and `path` is there. Adds a failure that tells why not.
    [[nodiscard]] bool chooseFile(const std::string& shortcut, const std::string& title,
                                  const std::filesystem::path& path);

    /// Waits until no window's title matches `pattern`.
    [[nodiscard]] bool dialogGone(const std::string& pattern);
    /// Whether the program's main window is the active one.
    bool mainWindowActive() const;

    /// Keys typed at the main window, and text typed into it.
    void key(const std::string& keys);
    /// Types `keys` as `key` does and gives the moment the X server had them: a bound on the program's answer counts
    /// from there, not from the start of the tools that type them, which a busy machine slows by tenths of a second.
    std::chrono::steady_clock::time_point pressed(const std::string& keys);
    void type(const std::string& text);
    /// Opens `menu` of the menu bar by a click and chooses its `entry`-th item by the keyboard. The window is
    /// brought to the front first, over a sign-in window that may be on its way out.
    void choose(Menu menu, int entry);
    /// Clicks the bell that opens the list of notices, in the window's top right corner below the menus.
    void clickTheBell() const;
    /// Asks for one post as a user does: Ctrl+D, the link typed, and Return.
    void downloadByLink(const std::string& link);
    /// With PELMORA_SCREENSHOTS set to a folder, saves the desktop's screen there as `name`.png.
    static void shoot(const std::string& name);

    /// Waits for the line that the program logs once its core has loaded the library: the download commands are
    /// enabled from then on.
    [[nodiscard]] bool coreLoaded();

    std::string settingsText() const;
    /// The secret that the program keeps under `key` in its store, a file of its own where the desktop has no
    /// keyring, as here.
    static std::string storedSecret(const std::string& key);
    /// The stored session, or nothing once the user has logged out.
    static std::string storedSession() { return storedSecret("Settings%2FSessionIdCookies"); }
    /// Runs `statement` on the library in the output folder, which the program holds to itself while it runs.
    static std::string sql(const std::string& statement);

    static bool hasFile(const std::filesystem::path& folder, const std::string& extension, std::uintmax_t size);

    /// The start of an xdotool command that types `action` at the main window.
    support::Command keyboard(const std::string& action) const;

    /// Every window of the program that is mapped and every change of the keyboard, from before its first start.
    support::WindowProbe m_windows;
    std::unique_ptr<support::Process> m_program;
    /// The file-system calls that the window's thread of each start made once its window had shown, as the probe
    /// preloaded into it wrote them down, with their stacks; empty if none.
    std::string windowDiskCalls() const;

    /// Where the probe of the environment writes down what each start of the program added to it while its threads ran.
    std::filesystem::path m_environmentChanges;
    /// Whether `close` has judged the program's end, which the destructor then leaves alone.
    bool m_closed = false;
    std::string m_window;
};

} // namespace e2e
