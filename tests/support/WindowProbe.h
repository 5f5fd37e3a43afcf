#pragma once

#include <sys/types.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace support {

/// A window of the display as the probe saw it when it was mapped or took the keyboard.
struct SeenWindow
{
    std::uint32_t id = 0;
    /// The class that the window manager shows in place of a missing title: the program's name.
    std::string className;
    std::string title;
    int width = 0;
    int height = 0;
    /// A pop-up, such as a menu or a tool tip, which the window manager leaves alone and lists nowhere.
    bool popup = false;
    /// The window that it belongs to, as a dialog to its parent, or its program's `leader` for a dialog of the whole
    /// program; 0 for a window of its own, such as a main window.
    std::uint32_t transientFor = 0;
    /// The window of its program that stands for the program as a whole.
    std::uint32_t leader = 0;
};

/// Something that happened on the display to a window of a program that the probe follows.
struct WindowEvent
{
    enum class Kind
    {
        Mapped,
        /// The window took the keyboard.
        Focused,
    };

    Kind kind = Kind::Mapped;
    SeenWindow window;
    /// What the test was doing meanwhile: the last key, click or activation that it sent through the X server.
    std::string step;
};

/// Watches the X display for the windows of the programs that it follows: records every window of theirs that is mapped
/// and every change of the window that holds the keyboard, on a thread of its own, from its construction to its end.
///
/// A test claims the windows that it opened, which the desktop's functions of `Desktop.h` do for every window that they
/// find or activate; `strays` then names every window that the test did not open and every change of the keyboard that
/// it did not make: a program's window the user never asked for, such as a page meant to be kept off the display, which
/// takes the keyboard away from the window the user typed into. At most one probe watches at a time.
class WindowProbe
{
public:
    /// Throws if there is no X display.
    WindowProbe();
    ~WindowProbe();
    WindowProbe(const WindowProbe&) = delete;
    WindowProbe& operator=(const WindowProbe&) = delete;

    /// Watches the windows of the process `program` from now on, as they say with their _NET_WM_PID.
    void follow(pid_t program);

    /// Everything that happened to the followed programs' windows so far, oldest first. Whatever the X server did
    /// before the call is in it.
    std::vector<WindowEvent> events();

    /// The windows that were mapped, and the changes of the keyboard, that the test did not make, a line each, naming
    /// the window's class, size and title and the step. The test made a window, and the keyboard's move to it, if it
    /// claimed the window, or the window is a dialog, message or pop-up of a claimed one or of its whole program: the
    /// user's keys and clicks on a window open those. A window of its own, such as another main window, must be
    /// claimed.
    std::vector<std::string> strays();

    /// Tells the probe that watches now, if any, that the test looked for the window (an X window id in decimal) or
    /// activated it: the test opened it and means it to be there.
    static void claim(const std::string& window);

    /// Tells the probe that watches now, if any, what the test does next: `step` words the key, text, click or request
    /// that the test sends through the X server.
    static void noteStep(const std::string& step);

private:
    class Watch;
    std::unique_ptr<Watch> m_watch;
};

/// The line that `strays` gives for an event.
std::string describe(const WindowEvent& event);

} // namespace support
