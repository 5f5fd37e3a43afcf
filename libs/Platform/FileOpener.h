#pragma once

#include <QString>

#include <functional>

namespace Platform {

/// Opens a file, given by its absolute path, with the program that the desktop has for its type, and calls `done`
/// on this thread with whether it could: false where the desktop has no opener at all, none for the type, or one
/// that failed. Returns at once. Calls for a file that the opener is still at work on are not started again: they get
/// the same answer. GUI thread only.
void openFile(const QString& path, std::function<void(bool opened)> done);

} // namespace Platform
