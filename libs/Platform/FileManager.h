#pragma once

#include <QString>

#include <functional>

namespace Platform {

/// Asks the file manager to show the file, given by its absolute path, selected in its folder; where none can,
/// opens the folder with the desktop's opener. Returns at once, and calls `done` on this thread with whether either
/// did: false on a desktop that has no file manager at all. Presses for a file that the desktop is still showing are
/// not asked again: they get the same answer. GUI thread only.
void showInFolder(const QString& path, std::function<void(bool shown)> done = {});

} // namespace Platform
