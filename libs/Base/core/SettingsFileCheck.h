#pragma once

#include <QString>

namespace Base {

/// Why the settings file at `path` cannot be read as settings, in words that finish the sentence "The file … cannot
/// be read:"; empty when it can be read, or when there is none yet. Only a regular file is opened: a pipe or a device
/// could keep the program waiting for ever. A file counts as settings only if each of its lines does (a group, a key
/// with its value, a comment or nothing): saving it would replace any other text, such as the user's notes that a
/// link in its place names. A link to no file is not settings either. Any thread may call it.
QString settingsFileProblem(const QString& path);

} // namespace Base
