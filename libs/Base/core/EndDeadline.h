#pragma once

#include <chrono>

namespace Base {

/// The one deadline of the end of the program. The end waits for several pieces of work that peers and disks may
/// hold: the settings stored, the databases closed, the keyring given the session, the library written back. Each
/// runs on a thread of its own, so they overlap, and one deadline, started as the end begins, bounds them together:
/// each wait takes what remains of it, and never more than its own limit. The last `lastShare` of it is kept for the
/// one wait that must come after all the others, the record of the settings that they left unstored: however long the
/// others took, that record gets its time. Waits that come before the end, such as a
/// library closed to move its folder, take their own limit. What a wait gives up, its owner keeps for the next start.
/// Any thread may call it.
class EndDeadline
{
public:
    /// How long the waits of the end take together at most, so that the program has ended within 2 s of the user's
    /// quit or the desktop's signal, however many peers and disks hold their work and however busy the machine: beside
    /// a loaded machine's other work, the window's thread came to a Ctrl+Q up to 0.3 s after the key, and the system
    /// took up to 0.4 s more to end the process once the guard had ended it (at rest, under 0.01 s). Those come before
    /// and after `bound`, and nothing that the program does can shorten them.
    static constexpr std::chrono::milliseconds length = std::chrono::milliseconds(1'200);
    /// The end of the deadline that only `remainingOfTheLast` gives: the record of what the end left unstored is
    /// written on a thread that must get to run before the process ends, however busy the machine.
    static constexpr std::chrono::milliseconds lastShare = std::chrono::milliseconds(250);
    /// How long the end takes at most, its waits and the exit's own work together: past it `Platform::EndGuard` ends
    /// the process, whatever its threads still wait for. At rest the end takes some 0.1 s beyond its waits.
    static constexpr std::chrono::milliseconds bound = length + std::chrono::milliseconds(100);

    /// The end begins now; later calls leave the deadline where it is.
    static void begin();
    /// Whether the end has begun.
    static bool hasBegun();
    /// How long a wait whose own limit is `limit` may take now: the limit before the end, and after it what remains
    /// of the deadline but its `lastShare`, if that is less; nothing once that has passed.
    static std::chrono::milliseconds remaining(std::chrono::milliseconds limit);
    /// As `remaining`, with the `lastShare` counted in: for the last wait of the end alone.
    static std::chrono::milliseconds remainingOfTheLast(std::chrono::milliseconds limit);
};

} // namespace Base
