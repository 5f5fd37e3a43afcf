#include "Desktop.h"

#include "Process.h"

#include <xcb/xcb.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <iostream>
#include <memory>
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

using Connection = std::unique_ptr<xcb_connection_t, decltype(&xcb_disconnect)>;

Connection connect()
{
    Connection connection(xcb_connect(nullptr, nullptr), &xcb_disconnect);
    if (xcb_connection_has_error(connection.get()))
        throw std::runtime_error("no X server");
    return connection;
}

xcb_atom_t atom(xcb_connection_t* connection, const std::string& name)
{
    const std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> reply(
        xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 0, name.size(), name.c_str()), nullptr),
        &std::free);
    return reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
}

/// The values of a property of 32-bit items, such as a list of atoms or a window; none if the window lacks it or has
/// gone meanwhile.
std::vector<std::uint32_t> property(xcb_connection_t* connection, WindowId window, xcb_atom_t name, xcb_atom_t type)
{
    constexpr std::uint32_t enoughItems = 64;
    const std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)> reply(
        xcb_get_property_reply(connection, xcb_get_property(connection, 0, window, name, type, 0, enoughItems),
                               nullptr),
        &std::free);
    if (!reply || reply->format != 32)
        return {};
    const auto* values = static_cast<const std::uint32_t*>(xcb_get_property_value(reply.get()));
    return {values, values + xcb_get_property_value_length(reply.get()) / sizeof(std::uint32_t)};
}

/// Whether `front` is `window`, or a modal window of the same program, to which the window manager hands the keyboard
/// when it is asked to activate another of that program's windows. The window it stands over may be given only as
/// the program's group, as a message without a parent gives it.
bool holds(WindowId front, WindowId window)
{
    if (front == window)
        return true;
    const Connection connection = connect();
    xcb_connection_t* x = connection.get();
    const auto states = property(x, front, atom(x, "_NET_WM_STATE"), XCB_ATOM_ATOM);
    if (std::ranges::find(states, atom(x, "_NET_WM_STATE_MODAL")) == states.end())
        return false;
    const xcb_atom_t leader = atom(x, "WM_CLIENT_LEADER");
    const auto group = property(x, window, leader, XCB_ATOM_WINDOW);
    return !group.empty() && property(x, front, leader, XCB_ATOM_WINDOW) == group;
}

/// Asks the window manager to activate `window`, and gives the window that has the keyboard once that is `window` or
/// one that holds it; 0 if the window manager has not answered so within `answerTime`. Throws if there is no such
/// window. Its answer is awaited here, since xdotool's own wait for it has no end.
WindowId requestActivation(const std::string& window)
{
    Process request({"xdotool", "windowactivate", window});
    if (request.wait() != 0)
        throw std::runtime_error("no window " + window + " to activate:\n" + request.errors());
    WindowId active = 0;
    const bool answered = waitUntil([&] { return holds(active = activeWindow(), idOf(window)); }, answerTime);
    return answered ? active : 0;
}

} // namespace

std::string activateFront(const std::string& window)
{
    WindowId active = 0;
    if (!waitUntil([&] { return (active = requestActivation(window)) != 0; }))
        throw std::runtime_error("window " + window + " never became active");
    return std::to_string(active);
}

void activateWindow(const std::string& window)
{
    const std::string active = activateFront(window);
    // The window manager hands the keyboard back to the window once the one in front has gone.
    if (active != window && !waitUntil([&] { return activeWindow() == idOf(window); }))
        throw std::runtime_error("window " + window + " is held by window " + active + " in front of it");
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

void closeFrontWindow(const std::string& fallback)
{
    if (activeWindow() != 0)
        run({"xdotool", "key", "--clearmodifiers", "alt+F4"});
    else
        activateWindow(fallback);
}

} // namespace support
