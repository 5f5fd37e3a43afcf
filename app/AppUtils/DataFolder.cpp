#include <AppUtils/DataFolder.h>

#include <Base/system/FileSystem.h>

namespace AppUtils {

QString dataFolderPath(const QString& name)
{
    const QString folder =
        Base::FileSystem::location(QStandardPaths::AppLocalDataLocation, /*isWritable=*/true, /*makeDirectory=*/true);
    return folder.isEmpty() ? QString() : folder + '/' + name;
}

} // namespace AppUtils
