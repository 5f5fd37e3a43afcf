#include <Base/system/FolderShows.h>

#include <Base/core/BlockingWork.h>
#include <Base/system/FileSystem.h>

#include <QClipboard>
#include <QFileInfo>
#include <QGuiApplication>

namespace Base {

void FolderShows::show(const QString& path)
{
    // A folder on a disk that hangs must not hold up the window.
    BlockingWork::run([path] { return QFileInfo::exists(path); }).then(this, [this, path](bool there) {
        if (there)
            return showThere(path);
        tellOf(path);
        emit fileGone(false);
    });
}

void FolderShows::copyFilePath() const
{
    QGuiApplication::clipboard()->setText(m_filePath);
}

void FolderShows::showThere(const QString& path)
{
    // The desktop answers later, when the application may be ending and this object gone with it.
    const QPointer<FolderShows> self(this);
    FileSystem::show(
        path,
        [self, path](bool shown) {
            if (!shown && self) {
                self->tellOf(path);
                emit self->showFailed();
            }
        },
        [self, path] {
            if (self) {
                self->tellOf(path);
                emit self->showLate();
            }
        });
}

void FolderShows::tellOf(const QString& path)
{
    if (std::exchange(m_filePath, path) != path)
        emit filePathChanged();
}

} // namespace Base
