#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>

namespace SubscriptionDownloader::ViewModel {

/// One downloaded video or picture, as the views show it and act on it. Its file may lie on a share that has stopped
/// answering: what the window asks of it is looked at on the program's blocking work. GUI thread only.
class MediaItem : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("An item is made by its stack")
    Q_PROPERTY(QString caption READ shownCaption CONSTANT)
    Q_PROPERTY(QString thumbnail READ thumbnail NOTIFY fileChanged)
    Q_PROPERTY(bool unwatched READ unwatched WRITE setUnwatched NOTIFY unwatchedChanged)
    Q_PROPERTY(QString author READ author CONSTANT)
    Q_PROPERTY(QString shownAuthor READ shownAuthor CONSTANT)
    Q_PROPERTY(QString fileSize READ fileSize NOTIFY fileSizeChanged)
    Q_PROPERTY(QString filePath READ filePath CONSTANT)
    Q_PROPERTY(qlonglong width READ width CONSTANT)
    Q_PROPERTY(qlonglong height READ height CONSTANT)
    Q_PROPERTY(bool image READ image CONSTANT)
    Q_PROPERTY(QString imagePath READ imagePath NOTIFY fileChanged)

public:
    MediaItem();

    /// The post's text as the service gave it, for the clipboard and exports.
    virtual QString caption() const = 0;
    /// The same as the views show it, on one line without control characters (`Base::Transform::lineText`).
    QString shownCaption() const;
    /// The URL of a picture; empty while there is none to show.
    virtual QString thumbnail() const = 0;
    virtual QString filePath() const = 0;
    virtual qlonglong width() const = 0;
    virtual qlonglong height() const = 0;
    virtual bool unwatched() const = 0;
    /// Records the mark with the item, and emits `unwatchedChanged` if it is new.
    virtual void setUnwatched(bool unwatched) = 0;
    /// The item's page at the service.
    virtual QString url() const = 0;
    /// The handle of the post's author as the service gave it: the views subscribe to the author and find the
    /// author's stacks by it, and show `shownAuthor` in its place. Empty where the item has no post.
    virtual QString author() const = 0;
    /// The same as the views show it, on one line without control characters (`Base::Transform::lineText`).
    QString shownAuthor() const;
    /// True for a still picture.
    virtual bool image() const = 0;
    /// Whether the file that is there, of `size` bytes, is still the one that was saved, as far as the item can tell.
    virtual bool isAsSaved(qint64 size) const
    {
        Q_UNUSED(size);
        return true;
    }
    /// Fetches the file again, where the item's stack can: false where it cannot.
    virtual bool fetchAgain() { return false; }

    /// Such as "1.50 KB". Empty if the file is not there, and until it has been looked at: the first read looks, and
    /// `fileSizeChanged` tells what the look found, as the file may lie on a share that answers late or never. Looked
    /// at anew after `fileChanged`.
    QString fileSize();
    /// The file's URL for a still picture, else empty.
    QString imagePath() const;

    /// Opens the file, and marks the item as watched. Where no program opens it, `openFailed` follows; where the
    /// desktop's opener has not answered in a while, `openLate` first. Where the file is gone, or is no longer the one
    /// that was saved, it is fetched again if it can be, and `fileGone` follows.
    Q_INVOKABLE void view();
    /// Shows the file in its folder, and marks the item as watched. Where nothing shows it, `showFailed` follows;
    /// where the file is gone, `fileGone`; where the desktop's opener has not answered in a while, `showLate` first.
    Q_INVOKABLE void show();
    Q_INVOKABLE void showInBrowser() const;
    Q_INVOKABLE void copyUrl() const;
    Q_INVOKABLE void copyCaption() const;
    Q_INVOKABLE void copyFilePath() const;

signals:
    void unwatchedChanged();
    /// The desktop has no program that opens the file.
    void openFailed();
    /// The desktop has no file manager.
    void showFailed();
    /// The desktop's opener is still at work on the file, or on its folder, after a while: it may be stuck, or wait
    /// for the program that it started.
    void openLate();
    void showLate();
    /// The file is not there any more, or not as it was saved: it was moved, deleted or changed. `fetchingAgain` is
    /// true where it is being fetched again.
    void fileGone(bool fetchingAgain);
    /// The item's files are being fetched again, or have been: what the views show of them is to be read again.
    void fileChanged();
    void fileSizeChanged();

private:
    /// What a look at the file found.
    struct FileLook
    {
        bool exists = false;
        qint64 size = 0;
    };
    /// Looks at the file on the blocking work, and hands what it found to `then` on this item's thread, unless the item
    /// has gone by then.
    void lookAtFile(std::function<void(const FileLook&)> then);

    /// The size last found, if the file has been looked at since it last changed.
    std::optional<QString> m_fileSize;
    /// Raised as the file changes: a look from before is not taken.
    unsigned m_fileRound = 0;
};

} // namespace SubscriptionDownloader::ViewModel
