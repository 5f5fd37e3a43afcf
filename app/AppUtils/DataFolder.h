#pragma once

#include <QString>

namespace AppUtils {

/// The path of `name` in the application's local data folder, which is made if need be.
/// Empty if there can be no such folder.
QString dataFolderPath(const QString& name);

} // namespace AppUtils
