#pragma once

#include <QObject>
#include <QSortFilterProxyModel>

namespace Notification {
struct NotificationData;
}

namespace SubscriptionDownloader::ViewModel {

/// A list of downloaded media that the views show as one block, with its last error. GUI thread only.
class MediaStackBase : public QObject
{
    Q_OBJECT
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
    /// These two set the description, and nothing else. The first names `folder`, where the downloads go, and why no
    /// file can be saved there: it is gone, or the system's cause, such as a read-only file system.
    static void fillDirectoryCreationError(Notification::NotificationData& data, const QString& folder = {});
    static void fillNotEnoughSpaceError(Notification::NotificationData& data);
    /// Why no file can be saved in `folder`, in rich text that names it: a file in its place, gone, or the system's
    /// cause; or the same of the folder for the covers inside it, which names that. Empty when files can be saved
    /// there.
    static QString folderProblem(const QString& folder);

signals:
    void errorChanged(SubscriptionDownloader::ViewModel::MediaStackBase::Error value);
    void mediaCountChanged();
    /// An item has just been received.
    void mediaLoaded();

protected:
    void setError(Error value);
    /// Names the unfiltered items that `mediaCount` follows. The derived stack owns them.
    void setItemsModel(const QAbstractItemModel& items);

private:
    Error m_error = NoError;
    const QAbstractItemModel* m_itemsModel = nullptr;
};

} // namespace SubscriptionDownloader::ViewModel
