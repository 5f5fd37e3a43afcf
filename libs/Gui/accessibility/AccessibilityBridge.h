#pragma once

/// Qt's bridge to the desktop's screen readers, made before the first window so that it never waits for a peer of the
/// desktop.
///
/// Qt makes the bridge the first time that anything asks whether accessibility is active, as every window and item
/// does as it is made, and the bridge then asks the session bus, the accessibility bus's launcher, the bus and its
/// registry, each on the thread that asked and waiting for the answer. So those are asked first, off this thread and
/// for a second at most, with `Platform::AccessibilityBus`: where all have answered, the bridge asks them itself, as
/// they have just answered, and serves the screen readers as Qt does; where one has not, the bridge is given a bus
/// where none listens, which it takes without asking, the program has no screen reader for this run, and the log says
/// which peer was silent. Where the desktop runs no accessibility bus, the bridge looks for one itself, which asks only
/// the session bus, which has answered by then.
namespace Gui::AccessibilityBridge {

/// Makes the bridge unless it is made. Call on the main thread once the application object is made, as late before
/// the first window as may be: a session bus that is asked at once, with `Platform::Bus::connection`, has then
/// answered.
void make();

} // namespace Gui::AccessibilityBridge
