#pragma once

#include <QString>

namespace Platform {

/// Asks the file manager to show the file, given by its absolute path, selected in its folder; where none can,
/// opens the folder. Returns at once. GUI thread only.
void showInFolder(const QString& path);

} // namespace Platform
