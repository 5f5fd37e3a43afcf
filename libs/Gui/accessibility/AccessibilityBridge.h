#pragma once

/// Qt's bridge to the desktop's screen readers, made before the first window so that it never waits for the session
/// bus.
///
/// Qt makes the bridge the first time that anything asks whether accessibility is active, as every window and item
/// does as it is made. The bridge then asks the session bus, on the thread that asked and waiting for the answer, where
/// the accessibility bus is: a session bus that does not answer would hold the window for good, and one that pauses
/// for the bus's default of 25 s. So the bridge is made here, and asks the session bus only where that has answered
/// already. Otherwise it goes to the accessibility bus that the X server names, as the desktop's launcher of that bus
/// publishes it there; where none is named, the program has no screen reader for this run.
namespace Gui::AccessibilityBridge {

/// Makes the bridge unless it is made. Call on the main thread once the application object is made, as late before
/// the first window as may be: a session bus that is asked at once, with `Platform::Bus::connection`, has then
/// answered.
void make();

} // namespace Gui::AccessibilityBridge
