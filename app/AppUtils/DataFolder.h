#pragma once

#include <QString>

namespace AppUtils {

/// The path of `name` in the application's local data folder, which is made if need be.
/// Empty if there can be no such folder.
QString dataFolderPath(const QString& name);

/// The path of `name` in the root of the program's folders, which holds the data folder beside it, and which is
/// made if need be; empty if there can be none. Each folder is named from the root, never from another through
/// "..": where the data folder is a link, ".." would lead to the folder above the one that it links to.
QString programFolderPath(const QString& name);

} // namespace AppUtils
