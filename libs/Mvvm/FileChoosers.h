#pragma once

#include <QStringList>

namespace Mvvm::Qml {

/// The open, save and directory choosers. Given no directory, each starts in the one last chosen with it; these are
/// read from the settings at construction and written at destruction.
class FileChoosers
{
public:
    /// Qt's file dialog keeps its state (the places of its side bar, its view, the folders visited) in the settings
    /// file that every program of Qt shares, which it reads as it opens and writes, under a lock, as it closes, on the
    /// window's thread. Called once before the first window, this gives it a copy of that file in a folder of its own
    /// in the runtime folder, which the machine keeps in memory, copied there off the window's thread: a settings
    /// folder on a disk that stops answering then holds no dialog. What the dialog changes stays with this run. The
    /// program's own settings keep their files (`Base::SettingsWriter::keepFilesWhereTheyAre`); nothing else may name
    /// them by a `QSettings` of its own afterwards.
    static void keepDialogStateInMemory();

    FileChoosers(const QString& defaultDirectory, const QString& settingsKeySuffix);

    QStringList open(bool singleSelect, const QString& filters, const QString& directory, const QString& title);
    QString save(const QString& filters, const QString& directory, const QString& title, const QString& fileName);
    QString chooseDirectory(const QString& directory, const QString& title);

private:
    class RememberedDirectory
    {
    public:
        RememberedDirectory(const QString& key, const QString& defaultPath);
        ~RememberedDirectory();
        Q_DISABLE_COPY_MOVE(RememberedDirectory)

        QString unless(const QString& wanted) const { return wanted.isEmpty() ? m_path : wanted; }
        void set(const QString& path);

    private:
        QString m_key;
        QString m_path;
    };

    RememberedDirectory m_openDirectory;
    RememberedDirectory m_saveDirectory;
    RememberedDirectory m_chosenDirectory;
};

} // namespace Mvvm::Qml
