/*
 * Joins a name to an application folder with '/', returning an empty string when that folder
 * cannot be had, so that callers never get a path such as "/name".
 */
#include <AppUtils/DataFolder.h>

#include <Base/system/FileSystem.h>

#include <QStandardPaths>

namespace AppUtils {

QString dataFolderPath(const QString& name)
{
    const QString folder =
        Base::FileSystem::location(QStandardPaths::AppLocalDataLocation, /*isWritable=*/true, /*makeDirectory=*/true);
    return folder.isEmpty() ? QString() : folder + '/' + name;
}

QString programFolderPath(const QString& name)
{
    const QString root = QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
    return root.isEmpty() || !Base::FileSystem::madeInTime(root) ? QString() : root + '/' + name;
}

} // namespace AppUtils
