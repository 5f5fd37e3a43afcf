#pragma once

#include <Base/core/SafeSingleton.h>

#include <QString>
#include <QtQml/qqmlregistration.h>

namespace Base {

/// The desktop's answers to the requests to show a path in its folder that no caller waits for, such as a stack's
/// Show in Folder or Help > Open Log Folder. Where nothing shows the path, or the desktop's opener has not answered in
/// a while, the window hears it here and tells the user, as it does for a media item. GUI thread only.
class FolderShows : public SafeSingleton<FolderShows>
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    /// The path of the request that failed or is late last: the one that the window tells of.
    Q_PROPERTY(QString filePath READ filePath NOTIFY filePathChanged)

public:
    QString filePath() const { return m_filePath; }

    /// Shows the path in its folder, or opens it where it is a folder, and tells what the desktop answers; where the
    /// path is not there, tells that instead of asking the desktop, whose failure would blame the file manager.
    Q_INVOKABLE void show(const QString& path);
    Q_INVOKABLE void copyFilePath() const;

signals:
    void filePathChanged();
    /// Nothing on this computer could show `filePath`.
    void showFailed();
    /// `filePath` is not there: it was moved or deleted. `fetchingAgain` is always false: nothing here fetches it.
    void fileGone(bool fetchingAgain);
    /// The desktop's opener is still at work on `filePath` after a while: it may be stuck.
    void showLate();

protected:
    FolderShows() = default;

private:
    void showThere(const QString& path);
    /// Makes `path` the one that the window tells of.
    void tellOf(const QString& path);

    QString m_filePath;
};

} // namespace Base
