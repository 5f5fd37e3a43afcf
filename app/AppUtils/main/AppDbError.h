#pragma once

#include <QString>

namespace AppUtils::Qml {

/// Why the application database could not be opened.
struct AppDbError
{
    /// SQLite's result code, the system's error number, or -1.
    int code = -1;
    QString message = "unknown exception";
    /// Everything that the exception has to say, for the log.
    QString details;
    /// The file is corrupt or is no database, so that trying again later cannot help.
    bool fileIsDamaged = false;
    /// The file is another program's database, and is left as it is.
    bool fileIsForeign = false;
    /// The file, or the folder that should hold it, cannot be written or made.
    bool cannotWrite = false;

    /// Call it only inside a catch block.
    static AppDbError fromCurrentException();
    /// Whether another process holds the database at `path`, so that a failed check says nothing of its content.
    static bool isLocked(const QString& path);
};

} // namespace AppUtils::Qml
