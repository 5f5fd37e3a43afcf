#pragma once

#include "Wait.h"

#include <functional>
#include <string>
#include <vector>

namespace support {

/// Gives `window` the keyboard focus through the window manager, as a click on it would. Throws if it never gets it,
/// naming the window that holds it instead, such as a modal message in front of it.
void activateWindow(const std::string& window);

/// Activates `window` as a click on it would, and gives the window that then has the keyboard: `window` itself or,
/// where one stands in front of it and holds it, such as a modal message over the main window, that one, to which the
/// window manager hands the focus instead. Throws if neither gets it.
std::string activateFront(const std::string& window);

/// The window that has the keyboard now if it is `window` or one in front of it that holds it, as `activateFront`
/// would give; empty while another window has it.
std::string frontWindow(const std::string& window);

/// Whether `window` is still on the screen: false once its program has hidden or destroyed it.
bool isShown(const std::string& window);

/// The first window on the screen whose title matches `pattern`; empty while there is none.
std::string shownWindow(const std::string& pattern);

/// The first window on the screen whose title matches `pattern` and which is no modal one, such as a message in front
/// of it: a message may bear the program's name as its title, as the main window does. Empty while there is none.
std::string plainWindow(const std::string& pattern);

/// Waits for a modal window of `window`'s program, such as a message, to stand in front of `window`, and gives it
/// the keyboard as a click on it would; gives it, or empty if none came.
std::string messageInFront(const std::string& window);

/// Activates `window` and types `keys` (xdotool's names, e.g. "alt+F4") into it, as the user does.
void pressKeys(const std::string& window, const std::vector<std::string>& keys);

/// Closes `window` with one Alt+F4 through the window manager, as the user does, and waits until `ended` holds. False
/// if it does not within `timeout`: the close is not made again, since a program that drops one is at fault.
[[nodiscard]] bool closeWindow(const std::string& window, const std::function<bool()>& ended,
                               std::chrono::milliseconds timeout = patience);

/// Closes `window` as a click on the close button of its frame does, while a message or another window of its program
/// stands in front of it as well: the window manager asks the program to close that very window.
void clickClose(const std::string& window);

/// Closes the active window with Alt+F4, or activates `fallback` if none is active.
void closeFrontWindow(const std::string& fallback);

} // namespace support
