#pragma once

#include <QString>

#include <chrono>

/// The desktop's accessibility bus, on which screen readers meet the programs that they read, found without ever
/// holding up the caller.
///
/// Qt's bridge to the screen readers asks the bus's launcher on the session bus where the bus is, connects to it and
/// registers with its registry, each on the window's thread and waiting for the answer: a launcher, bus or registry
/// that is paused holds the window for 25 s a question, and a bus daemon that never answers the connection holds it
/// for good. So all three are asked here first, from a thread of our own, and the bridge is given the bus only once
/// each has answered. Where the programs are to be read, that thread then makes the bridge's connection to the bus
/// itself, under the name by which the bridge asks for its own, through a `Platform::BusRelay` that gives each of the
/// bridge's calls an answer within its bound: the bridge takes that connection as it is, with no question on the
/// window's thread, and a bus or registry that slows down later costs that thread one bound, not 25 s a question.
namespace Platform::AccessibilityBus {

/// What was found out about the bus.
enum class Reach
{
    /// Launcher, bus and registry answered.
    Answers,
    /// One of them did not answer in time; `silentPeer` says which.
    Silent,
    /// No launcher is registered on the session bus, or there is no session bus: the desktop runs none for now.
    Absent,
    /// The user named the bus through `AT_SPI_BUS_ADDRESS`, and it and its registry answered, but no launcher is
    /// registered on the session bus: Qt's bridge registers with a bus only on the launcher's word, so the programs are
    /// not read on it.
    NamedWithoutLauncher,
};

struct Finding
{
    Reach reach = Reach::Absent;
    /// For the log: "the accessibility bus's launcher", for one.
    QString silentPeer;
    /// Where all answered: whether the programs are to be read, as the launcher tells while a screen reader or another
    /// assistive program runs, and as the variable `QT_LINUX_ACCESSIBILITY_ALWAYS_ON` or a bus that the user set
    /// always has it (where a launcher runs beside the latter: see `Reach::NamedWithoutLauncher`).
    bool served = false;
};

/// Begins to ask, on a thread of its own, the session bus for the launcher and the launcher for the bus, or takes the
/// bus from the variable `AT_SPI_BUS_ADDRESS` where the user set it, then greets the bus and its registry (and asks for
/// the launcher after them, for a bus that the user set) and, where the programs are to be read, connects the bridge's
/// connection through the relay, giving up `patience` from now however far it came. Call as early in the start as the
/// application object allows, so that the peers answer while the rest of the start runs; only the first call counts.
/// Any thread; never waits.
void begin(std::chrono::milliseconds patience);

/// What `begin` found out: waits for it until its deadline at most, which has passed already where the start took
/// longer. Begins with `patience` where nothing has begun yet. Any thread.
Finding finding(std::chrono::milliseconds patience);

} // namespace Platform::AccessibilityBus
