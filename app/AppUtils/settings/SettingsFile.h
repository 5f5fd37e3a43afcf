#pragma once

#include <Base/core/SettingsFileCheck.h>

#include <QString>

#include <optional>

namespace AppUtils {

/// Why the settings file at `path` cannot be read as settings; the settings writer asks the same before each write.
using Base::settingsFileProblem;

/// Why settings cannot be saved at `path`, in words that finish the sentence "The file … cannot be written:"; empty
/// when they can. Qt writes a new file beside the old one and renames it, so its folder must take files; where the
/// folder is missing, the first save makes it, and the nearest folder that is there must take it. Writes nothing.
QString settingsSaveProblem(const QString& path);

/// Checks the application's settings file before anything reads it, once the application's names are set. A file
/// that cannot be read as settings is left as it is: this run keeps its settings in a scratch file of its own, so
/// that it starts with the defaults and writes nothing over the user's file. A readable one is kept as it was
/// written, for `writtenSetting`. From then on, a write of the settings that fails is shown to the user.
void checkSettingsFile();

/// The value of `key` in `section` of the application's settings file as it was written when `checkSettingsFile`
/// ran, before the program wrote the file again; none if it was not there. For the values that a hand may write in a
/// way that Qt reads otherwise.
std::optional<QString> writtenSetting(const QString& section, const QString& key);

/// Tells the user, and the log, when the application's settings file could not be read at start, or cannot be
/// written: the program then keeps none of the user's changes. Call it once the main window is up.
void reportUnreadableSettingsFile();

} // namespace AppUtils
