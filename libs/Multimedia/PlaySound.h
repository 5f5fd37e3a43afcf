#pragma once

#include <QString>

namespace Multimedia {

/// Starts playing a short audio file and returns at once. A file that cannot be played, or a machine without a
/// sound device, is only logged. For the GUI thread; the application object waits for the sound when it goes.
void playSound(const QString& path);

} // namespace Multimedia
