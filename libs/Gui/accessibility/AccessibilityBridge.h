#pragma once

#include <chrono>

/// Qt's bridge to the desktop's screen readers, made before the first window so that it never waits for a peer of the
/// desktop.
///
/// Qt makes the bridge the first time that anything asks whether accessibility is active, as every window and item
/// does as it is made, and the bridge then asks the session bus, the accessibility bus's launcher, the bus and its
/// registry, each on the thread that asked and waiting for the answer; it follows the launcher's name on the session
/// bus for the rest of the run too, and asks a launcher that comes later, or again, in the same way. So those are
/// asked first, off this thread, from the start of the program and for a second at most, with
/// `Platform::AccessibilityBus`, and the first window waits only for what is left of that second once the rest of the
/// start is done. Where all have answered and the launcher says that programs are to be read, the bridge asks them
/// itself, as they have just answered, and serves the screen readers as Qt does, without asking any launcher again.
/// Its connection to the bus is the one that the start made already, through a relay that answers each of its calls
/// within a quarter of a second: a bus or registry that slows down later holds the window's thread no longer than
/// that, and the screen readers are not served while it is slow. A bus that the user named through
/// `AT_SPI_BUS_ADDRESS` is served so too where a launcher runs beside it, whatever bus the launcher names: Qt's bridge
/// registers with a bus only on a launcher's word. Otherwise the bridge is given a bus where none
/// listens, which it takes without asking, and follows no launcher: the program is not read in this run, and the log
/// says why. A launcher or screen reader that comes after the start reads the program from its next start on.
namespace Gui::AccessibilityBridge {

/// How long the peers have to answer, counted from the start's first question to them. An idle machine's peers
/// answer within milliseconds, and a registry that the bus starts for the first question within a few hundred. Where
/// one does not answer, the first window comes up to this much later.
inline constexpr std::chrono::milliseconds patience{1000};

/// Makes the variables through which the bridge may be given a bus where none listens, or told to serve without
/// asking, exist, empty or under a name that nobody reads where the user set none, so that later none is added.
/// Every resolution of a host name, every local time and the bus library
/// read the environment's table without a lock, on whichever thread asks, and a variable added moves that table under
/// them; a value replaced stays where it was. Call before the process's second thread.
void prepareEnvironment();

/// Begins to ask the peers, on a thread of their own. Call on the main thread as soon as the application object is
/// made, so that their answer comes while the rest of the start runs. Never waits.
void begin();

/// Makes the bridge unless it is made, with what `begin` found out (begun here where it was not). Call on the main
/// thread before the first window is made, as late as may be: the peers have then had the whole start to answer.
void make();

} // namespace Gui::AccessibilityBridge
