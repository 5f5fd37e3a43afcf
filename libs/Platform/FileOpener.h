#pragma once

#include <QString>

#include <chrono>
#include <functional>

namespace Platform {

/// How long the desktop's opener may be at work before those who wait are told that it has not answered yet.
constexpr std::chrono::milliseconds openerPatience = std::chrono::seconds(10);

/// Opens a file, given by its absolute path, with the program that the desktop has for its type, and calls `done`
/// on this thread with whether it could: false where the desktop has no opener at all, none for the type, or one
/// that failed. Returns at once. Where the opener is still at work after `patience`, `late` is called first, on
/// this thread: in a desktop that it does not know, the opener waits for the program that it started, and a stuck
/// one never ends. Calls for a file that the opener is still at work on are not started again: they get the same
/// answer, and `late` at once where the opener is late already. GUI thread only.
void openFile(const QString& path, std::function<void(bool opened)> done, std::function<void()> late = {},
              std::chrono::milliseconds patience = openerPatience);

} // namespace Platform
