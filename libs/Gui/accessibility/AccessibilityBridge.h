#pragma once

/// Qt's bridge to the desktop's screen readers, made before the first window so that it never waits for a peer of the
/// desktop.
///
/// Qt makes the bridge the first time that anything asks whether accessibility is active, as every window and item
/// does as it is made, and the bridge then asks the session bus, the accessibility bus's launcher, the bus and its
/// registry, each on the thread that asked and waiting for the answer. So those are asked first, off this thread, from
/// the start of the program and for a second at most, with `Platform::AccessibilityBus`, and the first window waits
/// only for what is left of that second once the rest of the start is done: where all have answered, the bridge asks
/// them itself, as they have just answered, and serves the screen readers as Qt does; where one has not, the bridge is
/// given a bus where none listens, which it takes without asking, the program has no screen reader for this run, and
/// the log says which peer was silent. Where the desktop runs no accessibility bus, the bridge looks for one itself,
/// which asks only the session bus, which has answered by then.
namespace Gui::AccessibilityBridge {

/// Makes the variable through which the bridge may be given a bus where none listens exist, empty where the user set
/// none, so that later only its value changes. Every resolution of a host name, every local time and the bus library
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
