#pragma once

#include <functional>
#include <string>
#include <vector>

namespace support {

/// Gives `window` the keyboard focus through the window manager, as a click on it would. Throws if it never gets it.
void activateWindow(const std::string& window);

/// Activates `window` and types `keys` (xdotool's names, e.g. "alt+F4") into it, as the user does.
void pressKeys(const std::string& window, const std::vector<std::string>& keys);

/// Closes `window` with Alt+F4 through the window manager, as the user does, and waits until `ended` holds. On a loaded
/// machine the shortcut has been seen to go unanswered now and then, so it is pressed again, as a user would. False if
/// `ended` never holds.
[[nodiscard]] bool closeWindow(const std::string& window, const std::function<bool()>& ended);

/// Closes the active window with Alt+F4, or activates `fallback` if none is active.
void closeFrontWindow(const std::string& fallback);

} // namespace support
