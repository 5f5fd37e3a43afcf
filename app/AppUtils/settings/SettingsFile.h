#pragma once

#include <QString>

namespace AppUtils {

/// Why the settings file at `path` cannot be read, in words that finish the sentence "The file … cannot be read:";
/// empty when it can be read, or when there is none yet. Over such a file Qt's settings start empty and write nothing,
/// so the user's file stays as it is.
QString settingsFileProblem(const QString& path);

/// Tells the user, and the log, when the application's settings file cannot be read: the program then starts with
/// its defaults and keeps none of the user's changes. Call it once the main window is up.
void reportUnreadableSettingsFile();

} // namespace AppUtils
