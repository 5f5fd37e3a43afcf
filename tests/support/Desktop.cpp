#include "Desktop.h"

#include "Process.h"
#include "Wait.h"

#include <chrono>
#include <stdexcept>

namespace support {
namespace {

using namespace std::chrono_literals;

/// How long a program may take to end after its window was closed before the user closes it again.
constexpr auto closeTime = 20s;

/// How long the window manager may take to answer one request before it is made again.
constexpr auto answerTime = 3s;

/// True once the window manager has activated the window; false if it let the request go unanswered.
bool requestActivation(const std::string& window)
{
    Process request({"xdotool", "windowactivate", "--sync", window});
    try {
        if (request.wait(answerTime) != 0)
            throw std::runtime_error("no window " + window + " to activate:\n" + request.errors());
        return true;
    } catch (const std::runtime_error&) {
        if (!request.isRunning())
            throw;
        return false; // Killed with the object.
    }
}

bool anyActive()
{
    try {
        run({"xdotool", "getactivewindow"});
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

} // namespace

void activateWindow(const std::string& window)
{
    // A window that has only just been mapped may not yet be taken on by the window manager, which then drops the
    // request, and xdotool would wait for its answer for ever; so the request is made again instead.
    if (!waitUntil([&] { return requestActivation(window); }))
        throw std::runtime_error("window " + window + " never became active");
}

void pressKeys(const std::string& window, const std::vector<std::string>& keys)
{
    activateWindow(window);
    // Typed into the focused window through the X server, so that the window manager sees its own shortcuts.
    std::vector<std::string> command{"xdotool", "key", "--clearmodifiers"};
    command.insert(command.end(), keys.begin(), keys.end());
    run(command);
}

bool closeWindow(const std::string& window, const std::function<bool()>& ended)
{
    return waitUntil([&] {
        try {
            pressKeys(window, {"alt+F4"});
        } catch (const std::exception&) {
            // The window is gone: the program is on its way out.
        }
        return waitUntil(ended, closeTime);
    });
}

void closeFrontWindow(const std::string& fallback)
{
    if (anyActive())
        run({"xdotool", "key", "--clearmodifiers", "alt+F4"});
    else
        activateWindow(fallback);
}

} // namespace support
