#include "FileChoosers.h"

#include "FocusKeeper.h"

#include <Base/core/BlockingWork.h>
#include <Base/core/SettingsWriter.h>

#include <corvane/runtime/WorkWithin.h>

#include <QFileDialog>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <chrono>
#include <functional>
#include <memory>

namespace Mvvm::Qml {
namespace {

/// Used when the chosen name filter names no single suffix.
constexpr char fallbackSuffix[] = "json";

/// How long the window's thread waits for a look at a folder before the chooser opens or after it has closed: one on
/// a disk that has not answered by then is taken for one that is not there.
constexpr std::chrono::milliseconds folderLookLimit{300};

/// `look` of the folder on a thread of its own, or `fallback` if it has not answered within the limit.
QString lookedAt(const std::function<QString()>& look, const QString& fallback)
{
    // The look may outlive the wait, and keeps its own answer.
    const auto answer = std::make_shared<QString>();
    return corvane::runWithin([look, answer] { *answer = look(); }, folderLookLimit) ? *answer : fallback;
}

/// A folder that does not exist would make the chooser fall back to the working folder, which users never mean.
QString existingOrHome(const QString& directory)
{
    if (directory.isEmpty())
        return QDir::homePath();
    return lookedAt([directory] { return QDir(directory).exists() ? directory : QDir::homePath(); }, QDir::homePath());
}

/// The suffix of a name filter's first pattern, as in "Export Files (*.dvl)", or the fallback for "*" or "*.*".
QString suffixOf(const QString& nameFilter)
{
    const qsizetype open = nameFilter.lastIndexOf('(');
    const QString patterns = open < 0 ? nameFilter : nameFilter.mid(open + 1).chopped(nameFilter.endsWith(')'));
    const QString suffix = QFileInfo(patterns.split(' ', Qt::SkipEmptyParts).value(0)).suffix();
    return suffix.isEmpty() || suffix.contains('*') ? QString(fallbackSuffix) : suffix;
}

/// The organization whose settings file Qt's file dialog reads and writes.
constexpr char dialogOrganization[] = "QtProject";

} // namespace

void FileChoosers::keepDialogStateInMemory()
{
    // The program's own settings are of the same format, and stay where they are.
    Base::SettingsWriter::keepFilesWhereTheyAre();
    // Never destroyed: the copy may still run as the process ends.
    static const QTemporaryDir* const folder =
        new QTemporaryDir(QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation) + "/dialog-XXXXXX");
    if (!folder->isValid())
        return;
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, folder->path());
    const QString name = QString(dialogOrganization) + ".conf";
    const QString shared = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + '/' + name;
    // The copy takes the place of its file in one step, so that a dialog opened meanwhile reads it whole or not at
    // all.
    Base::BlockingWork::start([shared, copy = folder->filePath(name)] { QFile::copy(shared, copy); });
}

FileChoosers::FileChoosers(const QString& defaultDirectory, const QString& settingsKeySuffix)
    : m_openDirectory("Dialog/openDialogDirectory" + settingsKeySuffix, defaultDirectory),
      m_saveDirectory("Dialog/saveDialogDirectory" + settingsKeySuffix, defaultDirectory),
      m_chosenDirectory("Dialog/dirDialogDirectory" + settingsKeySuffix, defaultDirectory)
{}

QStringList FileChoosers::open(bool singleSelect, const QString& filters, const QString& directory,
                               const QString& title)
{
    const FocusKeeper focus;
    const QString start = existingOrHome(m_openDirectory.unless(directory));
    QStringList files = singleSelect ? QStringList{QFileDialog::getOpenFileName(nullptr, title, start, filters)}
                                     : QFileDialog::getOpenFileNames(nullptr, title, start, filters);
    files.removeAll(QString());
    if (!files.isEmpty())
        m_openDirectory.set(QFileInfo(files.first()).path());
    return files;
}

QString FileChoosers::save(const QString& filters, const QString& directory, const QString& title,
                           const QString& fileName)
{
    const FocusKeeper focus;
    QFileDialog dialog(nullptr, title,
                       existingOrHome(m_saveDirectory.unless(directory)) + QDir::separator() + fileName);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setNameFilter(filters);
    // A typed name without a suffix gets the one of the chosen file type.
    dialog.setDefaultSuffix(suffixOf(dialog.selectedNameFilter()));
    QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog,
                     [&dialog](const QString& filter) { dialog.setDefaultSuffix(suffixOf(filter)); });
    const QString file = dialog.exec() == QDialog::Accepted ? dialog.selectedFiles().value(0) : QString();
    if (!file.isEmpty())
        m_saveDirectory.set(QFileInfo(file).path());
    return file;
}

QString FileChoosers::chooseDirectory(const QString& directory, const QString& title)
{
    const FocusKeeper focus;
    const QString chosen =
        QFileDialog::getExistingDirectory(nullptr, title, existingOrHome(m_chosenDirectory.unless(directory)));
    if (!chosen.isEmpty())
        m_chosenDirectory.set(chosen);
    return chosen;
}

FileChoosers::RememberedDirectory::RememberedDirectory(const QString& key, const QString& defaultPath)
    : m_key(key), m_path(Base::SettingsWriter::value(key, defaultPath).toString())
{}

FileChoosers::RememberedDirectory::~RememberedDirectory()
{
    if (!m_path.isEmpty())
        Base::SettingsWriter::setValue(m_key, m_path);
}

void FileChoosers::RememberedDirectory::set(const QString& path)
{
    m_path = lookedAt([path] { return QDir(path).canonicalPath(); }, QDir::cleanPath(path));
}

} // namespace Mvvm::Qml
