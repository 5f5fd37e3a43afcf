#include <AppUtils/settings/SettingsFile.h>

#include <Base/log/Log.h>
#include <Mvvm/Dialog.h>

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QSettings>

namespace AppUtils {

QString settingsFileProblem(const QString& path)
{
    const QFileInfo info(path);
    if (!info.exists())
        return {};
    if (info.isDir())
        return QObject::tr("it is a folder, not a file");
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return file.errorString();
    return {};
}

void reportUnreadableSettingsFile()
{
    const QString path = QSettings().fileName();
    const QString problem = settingsFileProblem(path);
    if (problem.isEmpty())
        return;
    Base::Log::error("Settings", QString("The settings file %1 cannot be read: %2").arg(path, problem));
    using Mvvm::Qml::Dialog;
    if (const Dialog* host = Dialog::instance())
        host->showMessageDialog(QObject::tr("Your settings cannot be read"), Dialog::WarningIcon, QString(), {}, 0, 0,
                                QObject::tr("The file %1 cannot be read: %2. %3 starts with its default settings and "
                                            "leaves the file as it is, but keeps none of your changes until it can "
                                            "read the file.")
                                    .arg(path, problem, QCoreApplication::applicationName()));
}

} // namespace AppUtils
