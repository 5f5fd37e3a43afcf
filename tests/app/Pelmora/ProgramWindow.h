#pragma once

#include <support/Desktop.h>
#include <support/Process.h>
#include <support/Wait.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace program {

constexpr char mainWindow[] = "^Pelmora$";

/// The first visible window whose title matches `pattern`, once there is one; empty if none came.
inline std::string findWindow(const std::string& pattern = mainWindow)
{
    std::string window;
    // The main window is told from a message that bears the same title by being no modal one.
    const auto find = [&] {
        return pattern == mainWindow ? support::plainWindow(pattern) : support::shownWindow(pattern);
    };
    const bool shown = support::waitUntil([&] { return !(window = find()).empty(); });
    EXPECT_TRUE(shown) << "no window " << pattern << " appeared";
    return window;
}

/// As the user does it, through the window manager, until `program` has ended.
inline void closeWindow(const std::string& window, support::Process& program)
{
    EXPECT_TRUE(support::closeWindow(window, [&] { return !program.isRunning(); })) << "the program did not end";
}

/// Waits for the message that the program shows in front of its main window `window`, which holds the window until it
/// is closed, and gives it; empty if none came.
inline std::string messageInFront(const std::string& window)
{
    const std::string front = support::messageInFront(window);
    EXPECT_FALSE(front.empty()) << "no message came in front of the window";
    return front;
}

/// As the user does it: closes the message in front of the main window, and then the window, each with Alt+F4, until
/// `program` has ended.
inline void closeMessageAndWindow(support::Process& program)
{
    const std::string window = findWindow();
    const std::string message = messageInFront(window);
    ASSERT_FALSE(message.empty());
    ASSERT_TRUE(support::closeWindow(message, [&] { return support::activateFront(window) == window; }))
        << "the message did not go";
    closeWindow(window, program);
}

/// Settings in which the window opens on the downloads, with nothing in front.
inline void skipOnboarding()
{
    const std::filesystem::path folder = std::filesystem::path(std::getenv("HOME")) / ".config/pelmora";
    std::filesystem::create_directories(folder);
    std::ofstream(folder / "Pelmora.conf") << "[Settings]\nShowOnboardingScreen=false\n";
}

} // namespace program
