#include <Base/system/FolderShows.h>

#include <Base/system/FileSystem.h>

#include <QClipboard>
#include <QGuiApplication>

namespace Base {

void FolderShows::show(const QString& path)
{
    // The desktop answers later, when the application may be ending and this object gone with it.
    const QPointer<FolderShows> self(this);
    FileSystem::show(
        path,
        [self, path](bool shown) {
            if (!shown && self)
                self->tell(path, &FolderShows::showFailed);
        },
        [self, path] {
            if (self)
                self->tell(path, &FolderShows::showLate);
        });
}

void FolderShows::copyFilePath() const
{
    QGuiApplication::clipboard()->setText(m_filePath);
}

void FolderShows::tell(const QString& path, void (FolderShows::*told)())
{
    if (std::exchange(m_filePath, path) != path)
        emit filePathChanged();
    emit(this->*told)();
}

} // namespace Base
