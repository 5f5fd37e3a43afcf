#include "FileChoosers.h"

#include "FocusKeeper.h"

#include <QFileDialog>
#include <QSettings>

namespace Mvvm::Qml {

FileChoosers::FileChoosers(const QString& defaultDirectory, const QString& settingsKeySuffix)
    : m_openDirectory("Dialog/openDialogDirectory" + settingsKeySuffix, defaultDirectory),
      m_saveDirectory("Dialog/saveDialogDirectory" + settingsKeySuffix, defaultDirectory),
      m_chosenDirectory("Dialog/dirDialogDirectory" + settingsKeySuffix, defaultDirectory)
{}

QStringList FileChoosers::open(bool singleSelect, const QString& filters, const QString& directory,
                               const QString& title)
{
    const FocusKeeper focus;
    const QString start = m_openDirectory.unless(directory);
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
    QFileDialog dialog(nullptr, title, m_saveDirectory.unless(directory) + QDir::separator() + fileName);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix("json");
    dialog.setNameFilter(filters);
    const QString file = dialog.exec() == QDialog::Accepted ? dialog.selectedFiles().value(0) : QString();
    if (!file.isEmpty())
        m_saveDirectory.set(QFileInfo(file).path());
    return file;
}

QString FileChoosers::chooseDirectory(const QString& directory, const QString& title)
{
    const FocusKeeper focus;
    const QString chosen = QFileDialog::getExistingDirectory(nullptr, title, m_chosenDirectory.unless(directory));
    if (!chosen.isEmpty())
        m_chosenDirectory.set(chosen);
    return chosen;
}

FileChoosers::RememberedDirectory::RememberedDirectory(const QString& key, const QString& defaultPath)
    : m_key(key), m_path(QSettings().value(key, defaultPath).toString())
{}

FileChoosers::RememberedDirectory::~RememberedDirectory()
{
    if (!m_path.isEmpty())
        QSettings().setValue(m_key, m_path);
}

void FileChoosers::RememberedDirectory::set(const QString& path)
{
    m_path = QDir(path).canonicalPath();
}

} // namespace Mvvm::Qml
