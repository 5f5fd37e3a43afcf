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

/// The first visible window whose title matches `pattern`. Throws if there is none.
inline std::string visibleWindow(const std::string& pattern)
{
    const std::string windows = support::run({"xdotool", "search", "--onlyvisible", "--name", pattern});
    return windows.substr(0, windows.find('\n'));
}

/// The first visible window whose title matches `pattern`, once there is one; empty if none came.
inline std::string findWindow(const std::string& pattern = mainWindow)
{
    std::string window;
    const bool shown = support::waitUntil([&] {
        try {
            window = visibleWindow(pattern);
        } catch (const std::exception&) {
            return false; // None yet.
        }
        return !window.empty();
    });
    EXPECT_TRUE(shown) << "no window " << pattern << " appeared";
    return window;
}

/// As the user does it, through the window manager, until `program` has ended.
inline void closeWindow(const std::string& window, support::Process& program)
{
    EXPECT_TRUE(support::closeWindow(window, [&] { return !program.isRunning(); })) << "the program did not end";
}

/// Settings in which the window opens on the downloads, with nothing in front.
inline void skipOnboarding()
{
    const std::filesystem::path folder = std::filesystem::path(std::getenv("HOME")) / ".config/pelmora";
    std::filesystem::create_directories(folder);
    std::ofstream(folder / "Pelmora.conf") << "[Settings]\nShowOnboardingScreen=false\n";
}

} // namespace program
