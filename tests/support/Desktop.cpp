#include "Desktop.h"

#include "Process.h"
#include "WindowProbe.h"
#include "XAtom.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <sstream>
#include <stdexcept>

namespace support {
namespace {

using namespace std::chrono_literals;

using WindowId = std::uint32_t;

/// How long the window manager may take to answer one request before it is made again: it drops a request for a
/// window that it has not yet taken on, as one that has only just been mapped.
constexpr auto answerTime = 3s;

WindowId idOf(const std::string& window)
{
    return static_cast<WindowId>(std::stoul(window));
}

/// The window that has the keyboard, or 0 while none has.
WindowId activeWindow()
{
    try {
        return idOf(run({"xdotool", "getactivewindow"}));
    } catch (const std::exception&) {
        return 0;
    }
}

/// What the X server knows of the program's windows: which of them are modal, and which belong together.
class Display
{
public:
    Display() : m_connection(xcb_connect(nullptr, nullptr), &xcb_disconnect)
    {
        if (xcb_connection_has_error(m_connection.get()))
            throw std::runtime_error("no X server");
    }

    /// Whether `front` is `window`, or a modal window of the same program, to which the window manager hands the
    /// keyboard when it is asked to activate another of that program's windows.
    bool holds(WindowId front, WindowId window)
    {
        return front == window || (front != 0 && isModal(front) && sameProgram(front, window));
    }

    /// The highest of the modal windows of `window`'s program on the screen, which holds all the others, such as a
    /// message; 0 if there is none. A message whose parent is hidden or none is the window manager's modal child of
    /// no window, and is found here all the same.
    WindowId modalInFront(WindowId window)
    {
        const auto stack = property(root(), atom("_NET_CLIENT_LIST_STACKING"), XCB_ATOM_WINDOW);
        for (auto other = stack.rbegin(); other != stack.rend(); ++other) {
            if (*other != window && isModal(*other) && sameProgram(*other, window) && isShown(*other))
                return *other;
        }
        return 0;
    }

    /// Whether the window manager is to keep `window` in front of the others of its program, as a message.
    bool isModal(WindowId window)
    {
        const auto states = property(window, atom("_NET_WM_STATE"), XCB_ATOM_ATOM);
        return std::ranges::find(states, atom("_NET_WM_STATE_MODAL")) != states.end();
    }

    /// Asks the window manager to close `window`, as the close button of its frame does, whatever stands in front.
    void askToClose(WindowId window)
    {
        constexpr std::uint32_t fromAPager = 2; // a request of the user's, rather than of a program
        xcb_client_message_event_t event{};
        event.response_type = XCB_CLIENT_MESSAGE;
        event.format = 32;
        event.window = window;
        event.type = atom("_NET_CLOSE_WINDOW");
        event.data.data32[0] = XCB_CURRENT_TIME;
        event.data.data32[1] = fromAPager;
        const xcb_void_cookie_t sent = xcb_send_event_checked(
            m_connection.get(), 0, root(), XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
            reinterpret_cast<const char*>(&event));
        const std::unique_ptr<xcb_generic_error_t, decltype(&std::free)> error(
            xcb_request_check(m_connection.get(), sent), &std::free);
        // The round trip sees the request through before the connection goes.
        if (error)
            throw std::runtime_error("the X server refused to pass on the close of window " + std::to_string(window));
    }

    /// Whether `window` is mapped and all its parents too; false once it has gone.
    bool isShown(WindowId window)
    {
        xcb_connection_t* connection = m_connection.get();
        const std::unique_ptr<xcb_get_window_attributes_reply_t, decltype(&std::free)> attributes(
            xcb_get_window_attributes_reply(connection, xcb_get_window_attributes(connection, window), nullptr),
            &std::free);
        return attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE;
    }

private:
    xcb_window_t root() const { return xcb_setup_roots_iterator(xcb_get_setup(m_connection.get())).data->root; }

    bool sameProgram(WindowId one, WindowId other)
    {
        const xcb_atom_t leader = atom("WM_CLIENT_LEADER");
        const auto group = property(one, leader, XCB_ATOM_WINDOW);
        return !group.empty() && property(other, leader, XCB_ATOM_WINDOW) == group;
    }

    xcb_atom_t atom(const std::string& name) { return support::atom(m_connection.get(), name); }

    /// The values of a property of 32-bit items, such as a list of atoms or windows; none if the window lacks it or
    /// has gone meanwhile.
    std::vector<std::uint32_t> property(WindowId window, xcb_atom_t name, xcb_atom_t type)
    {
        constexpr std::uint32_t enoughItems = 1024;
        xcb_connection_t* connection = m_connection.get();
        const std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)> reply(
            xcb_get_property_reply(connection, xcb_get_property(connection, 0, window, name, type, 0, enoughItems),
                                   nullptr),
            &std::free);
        if (!reply || reply->format != 32)
            return {};
        const auto* values = static_cast<const std::uint32_t*>(xcb_get_property_value(reply.get()));
        return {values, values + xcb_get_property_value_length(reply.get()) / sizeof(std::uint32_t)};
    }

    std::unique_ptr<xcb_connection_t, decltype(&xcb_disconnect)> m_connection;
};

/// Asks the window manager to activate `window`, and gives the window that has the keyboard once it has answered with
/// `window` or one that holds it; 0 if it has not answered within `answerTime`. Throws if there is no such window.
/// xdotool waits until the window manager has handled the request, and for nothing else than `window` itself; its wait
/// has no end, so it is cut short here.
WindowId requestActivation(const std::string& window)
{
    Process request({"xdotool", "windowactivate", "--sync", window});
    try {
        if (request.wait(answerTime) != 0)
            throw std::runtime_error("no window " + window + " to activate:\n" + request.errors());
        return idOf(window);
    } catch (const std::runtime_error&) {
        if (!request.isRunning())
            throw;
    }
    // Killed with the object. The keyboard may have gone to a window in front of this one instead.
    const WindowId active = activeWindow();
    return Display().holds(active, idOf(window)) ? active : 0;
}

/// The first window on the screen whose title matches `pattern` and which `wanted` takes; empty if there is none.
std::string firstWindow(const std::string& pattern, const std::function<bool(WindowId)>& wanted)
{
    Process search({"xdotool", "search", "--onlyvisible", "--name", pattern});
    // xdotool ends with 1 when no window matches.
    if (search.wait() != 0)
        return {};
    std::istringstream windows(search.output());
    for (std::string window; std::getline(windows, window);) {
        if (wanted(idOf(window))) {
            WindowProbe::claim(window);
            return window;
        }
    }
    return {};
}

} // namespace

std::string activateFront(const std::string& window)
{
    WindowId active = 0;
    std::string front = window;
    // The window in front is looked for each time: a message in front may go, or give way to another, between the
    // look and the request, and a window that has gone cannot be activated. `window` itself must be there.
    const bool activated = waitUntil([&] {
        const WindowId modal = Display().modalInFront(idOf(window));
        front = modal ? std::to_string(modal) : window;
        try {
            return (active = requestActivation(front)) != 0;
        } catch (const std::runtime_error&) {
            if (!modal)
                throw;
            return false;
        }
    });
    if (!activated)
        throw std::runtime_error("window " + front + " never became active");
    WindowProbe::claim(window);
    WindowProbe::claim(std::to_string(active));
    return std::to_string(active);
}

std::string frontWindow(const std::string& window)
{
    const WindowId active = activeWindow();
    const std::string front = Display().holds(active, idOf(window)) ? std::to_string(active) : std::string();
    WindowProbe::claim(front);
    return front;
}

void activateWindow(const std::string& window)
{
    const std::string active = activateFront(window);
    // The window manager hands the keyboard back to the window once the one in front has gone.
    if (active != window && !waitUntil([&] { return activeWindow() == idOf(window); }))
        throw std::runtime_error("window " + window + " is held by window " + active + " in front of it");
}

std::string messageInFront(const std::string& window)
{
    std::string front;
    const bool shown = waitUntil([&] { return (front = activateFront(window)) != window; });
    return shown ? front : std::string();
}

bool isShown(const std::string& window)
{
    return Display().isShown(idOf(window));
}

std::string shownWindow(const std::string& pattern)
{
    return firstWindow(pattern, [](WindowId) { return true; });
}

std::string plainWindow(const std::string& pattern)
{
    Display display;
    return firstWindow(pattern, [&](WindowId window) { return !display.isModal(window); });
}

void pressKeys(const std::string& window, const std::vector<std::string>& keys)
{
    activateWindow(window);
    // Typed into the focused window through the X server, so that the window manager sees its own shortcuts.
    std::vector<std::string> command{"xdotool", "key", "--clearmodifiers"};
    command.insert(command.end(), keys.begin(), keys.end());
    run(command);
}

bool closeWindow(const std::string& window, const std::function<bool()>& ended, std::chrono::milliseconds timeout)
{
    try {
        pressKeys(window, {"alt+F4"});
    } catch (const std::exception& error) {
        // A window that has gone meanwhile belongs to a program on its way out.
        if (waitUntil(ended, timeout))
            return true;
        std::cerr << "window " << window << " could not be closed: " << error.what() << '\n';
        return false;
    }
    return waitUntil(ended, timeout);
}

void clickClose(const std::string& window)
{
    WindowProbe::noteStep("the close of window " + window + " by its frame");
    Display().askToClose(idOf(window));
}

void closeFrontWindow(const std::string& fallback)
{
    if (activeWindow() != 0)
        run({"xdotool", "key", "--clearmodifiers", "alt+F4"});
    else
        activateWindow(fallback);
}

} // namespace support
