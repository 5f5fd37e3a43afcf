#pragma once

#include <QStringList>

namespace Mvvm::Qml {

/// The open, save and directory choosers. Given no directory, each starts in the one last chosen with it; these are
/// read from the settings at construction and written at destruction.
class FileChoosers
{
public:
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
