#pragma once

#include <Platform/FileOpener.h>

#include <QString>

#include <functional>

namespace Platform {

/// Asks the file manager to show the file, given by its absolute path, selected in its folder; where none can,
/// opens the folder with the desktop's opener. Returns at once, and calls `done` on this thread with whether either
/// did: false on a desktop that has no file manager at all. Where the opener is still at work after `patience`,
/// `late` is called first, as `openFile` tells it. Presses for a file that the desktop is still showing are not asked
/// again: they get the same answer. GUI thread only.
void showInFolder(const QString& path, std::function<void(bool shown)> done = {}, std::function<void()> late = {},
                  std::chrono::milliseconds patience = openerPatience);

} // namespace Platform
