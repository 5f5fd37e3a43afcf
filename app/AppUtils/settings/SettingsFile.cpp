#include <AppUtils/settings/SettingsFile.h>

#include <Base/log/Log.h>
#include <Mvvm/Dialog.h>

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>
#include <QStringDecoder>
#include <QTemporaryDir>

#include <memory>

namespace AppUtils {
namespace {

/// The user's settings file as it was at start.
struct StartingFile
{
    QString path;
    /// Why it was set aside, if it was.
    QString problem;
    /// Holds this run's settings in place of a file set aside; removed at exit.
    std::unique_ptr<QTemporaryDir> scratch;
    QByteArray text;
};

StartingFile& startingFile()
{
    static StartingFile file;
    return file;
}

/// Settings are text in UTF-8; a NUL byte in them is what text in UTF-16 is made of.
bool isUtf8Text(const QByteArray& bytes)
{
    QStringDecoder decoder(QStringDecoder::Utf8);
    const QString text = decoder(bytes);
    return !decoder.hasError() && !text.contains(QChar::Null);
}

/// Where Qt keeps the application's settings, found without a settings object: making one reads the file.
QString userSettingsPath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + '/' +
           QCoreApplication::organizationName() + '/' + QCoreApplication::applicationName() + ".conf";
}

} // namespace

QString settingsFileProblem(const QString& path)
{
    const QFileInfo info(path);
    if (!info.exists())
        return {};
    if (info.isDir())
        return QObject::tr("it is a folder, not a file");
    if (!info.isFile())
        return QObject::tr("it is not a regular file");
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return file.errorString();
    if (!isUtf8Text(file.readAll()))
        return QObject::tr("it is not text in UTF-8");
    if (QSettings(path, QSettings::IniFormat).status() != QSettings::NoError)
        return QObject::tr("it does not read as settings");
    return {};
}

void checkSettingsFile()
{
    StartingFile& file = startingFile();
    file = {.path = userSettingsPath()};
    file.problem = settingsFileProblem(file.path);
    if (file.problem.isEmpty()) {
        if (QFile text(file.path); text.open(QIODevice::ReadOnly))
            file.text = text.readAll();
        return;
    }
    file.scratch = std::make_unique<QTemporaryDir>();
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, file.scratch->path());
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, file.scratch->path());
}

std::optional<QString> writtenSetting(const QString& section, const QString& key)
{
    bool inSection = false;
    for (const QByteArray& bytes : startingFile().text.split('\n')) {
        const QString line = QString::fromUtf8(bytes).trimmed();
        if (line.startsWith('['))
            inSection = line == '[' + section + ']';
        else if (const qsizetype equals = line.indexOf('=');
                 inSection && equals > 0 && line.left(equals).trimmed() == key)
            return line.mid(equals + 1).trimmed();
    }
    return std::nullopt;
}

void reportUnreadableSettingsFile()
{
    const auto& [path, problem, scratch, text] = startingFile();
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
