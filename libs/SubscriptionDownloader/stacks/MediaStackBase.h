#pragma once

#include <SubscriptionDownloader/QmlModule.h>

#include <QObject>
#include <QSortFilterProxyModel>
#include <QtQml/qqmlregistration.h>

#include <functional>

namespace Notification {
struct NotificationData;
}

namespace SubscriptionDownloader::ViewModel {

/// A list of downloaded media that the views show as one block, with its last error. The views that serve every
/// kind of stack take it as "MediaStackBase". GUI thread only.
class MediaStackBase : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("A stack is made by its list")
    Q_PROPERTY(QSortFilterProxyModel* mediaList READ mediaList CONSTANT)
    Q_PROPERTY(int mediaCount READ mediaCount NOTIFY mediaCountChanged)
    Q_PROPERTY(Error error READ error NOTIFY errorChanged)

public:
    /// Why the stack's last run failed, or what it met. Each kind of stack words its own in a table of outcomes.
    enum Error : int
    {
        NoError = 0,
        NotEnoughFreeDiskSpace = 1,
        DownloadDirectoryCreationError = 2,
        UnknownError = 3,
        ParseError = 4,
        PrivateUserError = 6,
        InvalidUserError = 7,
        ServiceInternalError = 8,
        NetworkError = 12,
        DownloadError = 21,
        PartiallyDownloadError = 22,
        PrivateLikedError = 23,
        PrivateFavoritesError = 24,
        InfoReceivingError = 25,
        MediaDownloadingError = 26,
        PhotoPostReceivedError = 28,
        LoginRequiredError = 29,
        /// The stored settings of the subscription could not be read; it waits until they are set again.
        SettingsUnreadableError = 30,
        /// Files failed, and no other way than that the name of their host could not be looked up.
        HostLookupError = 31,
        /// The service answered that the post asked for does not exist.
        PostNotFoundError = 32,
    };
    Q_ENUM(Error)

    /// The items, sorted and filtered, each as the role "object". Never null; the stack owns it.
    virtual QSortFilterProxyModel* mediaList() = 0;
    /// How many items there are, whatever the filter shows.
    virtual int mediaCount() const;
    Error error() const { return m_error; }

    /// Opens the stack's folder.
    Q_INVOKABLE virtual void show() = 0;
    Q_INVOKABLE virtual void resetFilter() {}

    /// The key that the error notifications of all stacks share, so that they do not pile up.
    static QString errorNotificationId();
    /// Gives `found` the description of a notice that no folder for the downloads could be made in `folder`: why no
    /// file can be saved there (`folderProblem`), or, with none found or no folder given, that it could not be made.
    /// Found off the window's thread as `findFolderProblem`.
    static void findDirectoryCreationError(QObject* context, const QString& folder,
                                           std::function<void(const QString& description)> found);
    /// Sets the description, which names `folder`, the one that the files were to be saved in, and nothing else.
    static void fillNotEnoughSpaceError(Notification::NotificationData& data, const QString& folder);
    /// Why no file can be saved in `folder`, in rich text that names it: a file in its place, gone, or the system's
    /// cause; or the same of the folder for the covers inside it, which names that. Empty when files can be saved
    /// there. It looks at the disk, which a share that has stopped answering never lets return: off the window's
    /// thread only.
    static QString folderProblem(const QString& folder);
    /// Runs `look` on the blocking work, which may wait for the disk, and gives its result to `found` on the thread
    /// of `context`, while that lives; never, if the disk holds the look until the end gives it up. Every look at the
    /// disk that a failure's notice needs goes this way, as the window's thread must wait for none.
    static void findOnDisk(QObject* context, std::function<QString()> look,
                           std::function<void(const QString& found)> found);
    /// `findOnDisk` of `folderProblem(folder)`.
    static void findFolderProblem(QObject* context, const QString& folder,
                                  std::function<void(const QString& problem)> found);

signals:
    void errorChanged(SubscriptionDownloader::ViewModel::MediaStackBase::Error value);
    void mediaCountChanged();
    /// An item has just been received.
    void mediaLoaded();

protected:
    void setError(Error value);
    /// Pushes `data`, the notice that no folder for the downloads could be made in `folder`, under the one error id,
    /// once `findDirectoryCreationError` has found its description; not if a notice of that id is shown by then.
    void pushDirectoryCreationError(Notification::NotificationData data, const QString& folder);
    /// Names the unfiltered items that `mediaCount` follows. The derived stack owns them.
    void setItemsModel(const QAbstractItemModel& items);

private:
    Error m_error = NoError;
    const QAbstractItemModel* m_itemsModel = nullptr;
};

} // namespace SubscriptionDownloader::ViewModel
