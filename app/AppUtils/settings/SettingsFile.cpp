#include <AppUtils/settings/SettingsFile.h>

#include <AppUtils/settings/SettingsWarning.h>

#include <Base/core/SettingsWriter.h>
#include <Base/log/Log.h>
#include <Mvvm/Dialog.h>
#include <corvane/runtime/WorkWithin.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <memory>

namespace AppUtils {
namespace {

/// How long the start waits for the look at the settings file: a disk that has not answered by then is taken for one
/// that does not answer, and the run starts with the defaults, as for a file that cannot be read. The window waits.
constexpr std::chrono::milliseconds settingsLookLimit{500};

/// The user's settings file as it was at start.
struct StartingFile
{
    QString path;
    /// Why it was set aside, if it was.
    QString problem;
    /// Holds this run's settings in place of a file set aside; removed at exit.
    std::unique_ptr<QTemporaryDir> scratch;
    QByteArray text;
    /// Why the file that was read cannot be written, if it cannot.
    QString saveProblem;
};

StartingFile& startingFile()
{
    static StartingFile file;
    return file;
}

/// Where Qt keeps the application's settings, found without a settings object: making one reads the file.
QString userSettingsPath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + '/' +
           QCoreApplication::organizationName() + '/' + QCoreApplication::applicationName() + ".conf";
}

void showUnwritableSettingsFile(const QString& path, const QString& problem)
{
    SettingsWarning::add(
        QObject::tr("The file %1 cannot be written: %2. %3 keeps none of your changes after it quits until it "
                    "can write the file.")
            .arg(path, problem, QCoreApplication::applicationName()),
        /*unsaved=*/true);
}

void reportUnwritableSettingsFile(const QString& path, const QString& problem)
{
    Base::Log::error("Settings", QString("The settings file %1 cannot be written: %2").arg(path, problem));
    showUnwritableSettingsFile(path, problem);
}

/// A write that the settings writer did not do, once for each file and cause; the writer has logged it.
void showSettingsWriteFailure(const Base::SettingsWriter::Failure& failure)
{
    if (!failure.unreadable)
        return showUnwritableSettingsFile(failure.path, failure.cause);
    SettingsWarning::add(
        QObject::tr("The file %1 cannot be read: %2. It has changed since %3 started, and %3 leaves it "
                    "as it is, but keeps none of your changes until it can read the file.")
            .arg(failure.path, failure.cause, QCoreApplication::applicationName()),
        /*unsaved=*/true);
}

} // namespace

QString settingsSaveProblem(const QString& path)
{
    const QString folder = QFileInfo(path).absolutePath();
    // Nothing is made here, as the window waits for the answer and a disk may be slow to take a write: the first save
    // makes the folders still missing, inside the nearest one that is there.
    QString nearest = folder;
    while (!QFileInfo::exists(nearest) && !QDir(nearest).isRoot())
        nearest = QFileInfo(nearest).absolutePath();
    if (!QFileInfo(nearest).isDir())
        return QObject::tr("its folder %1 cannot be made").arg(folder);
    // As the user, not as the real user that `access` asks about.
    if (::faccessat(AT_FDCWD, QFile::encodeName(nearest).constData(), W_OK | X_OK, AT_EACCESS) != 0) {
        return nearest == folder ? QObject::tr("its folder %1 takes no file: %2").arg(folder, qt_error_string(errno))
                                 : QObject::tr("its folder %1 cannot be made").arg(folder);
    }
    if (QFileInfo(path).exists() && ::faccessat(AT_FDCWD, QFile::encodeName(path).constData(), W_OK, AT_EACCESS) != 0)
        return qt_error_string(errno);
    return {};
}

namespace {

/// The file as this start finds it: `path` filled in, and the rest as the disk tells.
StartingFile lookAt(const QString& path)
{
    StartingFile file{.path = path};
    file.problem = Base::settingsFileProblem(file.path);
    if (!file.problem.isEmpty())
        return file;
    if (QFile text(file.path); text.open(QIODevice::ReadOnly))
        file.text = text.readAll();
    file.saveProblem = settingsSaveProblem(file.path);
    return file;
}

} // namespace

void checkSettingsFile()
{
    Base::SettingsWriter::setFailureHandler(&showSettingsWriteFailure);
    StartingFile& file = startingFile();
    // The look may outlive the wait, on a disk that does not answer, and keeps its own answer.
    const auto looked = std::make_shared<StartingFile>();
    if (corvane::runWithin([path = userSettingsPath(), looked] { *looked = lookAt(path); }, settingsLookLimit)) {
        file = std::move(*looked);
    } else {
        file = {.path = userSettingsPath(),
                .problem = QObject::tr("its disk gave no answer within %1 ms").arg(settingsLookLimit.count())};
    }
    if (file.problem.isEmpty())
        return;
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
    const auto& [path, problem, scratch, text, saveProblem] = startingFile();
    if (!saveProblem.isEmpty())
        return reportUnwritableSettingsFile(path, saveProblem);
    if (problem.isEmpty())
        return;
    Base::Log::error("Settings", QString("The settings file %1 cannot be read: %2").arg(path, problem));
    SettingsWarning::add(QObject::tr("The file %1 cannot be read: %2. %3 starts with its default settings and leaves "
                                     "the file as it is, but keeps none of your changes until it can read the file.")
                             .arg(path, problem, QCoreApplication::applicationName()),
                         /*unsaved=*/false);
}

} // namespace AppUtils
