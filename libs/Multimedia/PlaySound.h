#pragma once

#include <QString>

#include <chrono>

namespace Multimedia {

/// Starts playing a short audio file and returns at once. A file that cannot be played, or a machine without a
/// sound device, is only logged. For the GUI thread. When the application object goes, it waits a little for the
/// sounds to end, and no longer: a device that takes no samples would hold its player for good.
void playSound(const QString& path);

/// Waits up to `timeout` for every sound that is playing to end. False if one still plays.
bool waitForSounds(std::chrono::milliseconds timeout);

} // namespace Multimedia
