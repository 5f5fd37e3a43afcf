#pragma once

#include <QObject>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

namespace Base {

/// What the window says when the desktop could not open a file or show it in its folder, or has not answered yet, or
/// the file is gone, in one table: for each, the title and text of the message and the buttons that it offers. A media
/// item's view model and `FolderShows` tell these by their signals. Any thread; it holds no state.
class OpenFailureOutcome : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    enum Failure
    {
        /// No program on this computer opens the file.
        OpenFailed,
        /// No file manager shows the file in its folder.
        ShowFailed,
        /// The desktop's opener is still at work on the file after a while: it may be stuck.
        OpenLate,
        /// The same, for showing the file in its folder.
        ShowLate,
        /// The file is not there as it was saved, and is being fetched again.
        GoneFetchingAgain,
        /// The file is not there, and nothing fetches it.
        Gone,
    };
    Q_ENUM(Failure)

    /// What a button of a message does with the file.
    enum Action
    {
        CopyPathAction,
        ShowInFolderAction,
        CloseAction,
    };
    Q_ENUM(Action)

    /// The message of `failure` of the file at `path`: "title", "text", "icon" and "buttons", each a map of "action"
    /// (an `Action`), "text" and "role". `advice`, where it is not empty, tells a file that nothing fetches how it is
    /// had again.
    Q_INVOKABLE static QVariantMap message(Base::OpenFailureOutcome::Failure failure, const QString& path,
                                           const QString& advice);
    /// Whether a row of the table tells `failure`.
    static bool hasRow(Failure failure);
};

} // namespace Base
