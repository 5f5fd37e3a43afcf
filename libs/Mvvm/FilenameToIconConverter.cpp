/*
 * Makes icons from file names, rewriting "qrc:/a.png" to ":/a.png", the form of resource path that
 * QIcon opens.
 */
#include "FilenameToIconConverter.h"

namespace Mvvm::Qml {

QIcon FilenameToIconConverter::toIcon(QString fileName)
{
    return QIcon(fileName.replace("qrc:/", ":/"));
}

QVariant FilenameToIconConverter::convert(QObject*, const QString&, const QVariant& value)
{
    return toIcon(value.toString());
}

} // namespace Mvvm::Qml
