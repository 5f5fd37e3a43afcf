/*
 * Keeps what stacks of different kinds have in common: a count that follows the rows of the model
 * named by the derived stack, the last error, and the search for what keeps files from being saved
 * in a folder. A notice of a failed folder goes from `pushDirectoryCreationError` through
 * `findOnDisk` to `folderProblem` on the blocking work, and comes back as a description on the
 * thread of the stack. The descriptions are rich text, so paths and causes are escaped before they
 * go in.
 */
#include <SubscriptionDownloader/stacks/MediaStackBase.h>

#include <Base/core/BlockingWork.h>
#include <Base/system/FileSystem.h>
#include <Notification/Center.h>
#include <Notification/NotificationData.h>
#include <corvane/downloader/ApplicationContext.h>

#include <QFileInfo>

namespace SubscriptionDownloader::ViewModel {

int MediaStackBase::mediaCount() const
{
    // 0 until `setItemsModel` has named a model.
    return m_itemsModel ? m_itemsModel->rowCount() : 0;
}

QString MediaStackBase::errorNotificationId()
{
    return "693bf61d-4b9d-4c80-8458-c0d2c109cd2d";
}

namespace {

/// What keeps files from being saved in the folder for the covers inside `folder`, which may not be there yet;
/// empty where nothing does.
QString coverFolderProblem(const QString& folder)
{
    // Made with the first download into the folder: only what stands in its way is a problem.
    const QString covers =
        QString::fromStdString(corvane::dravelin::ApplicationContext::coverFolder(folder.toStdString()));
    const QString named = covers.toHtmlEscaped();
    const QFileInfo info(covers);
    // `exists` follows a link, so it is false for a link whose target is gone. The second test
    // keeps such a link from passing as a folder still to be made.
    if (!info.exists() && !info.isSymLink())
        return {};
    if (!info.isDir())
        return MediaStackBase::tr("%1 is a file, where the folder for the covers of the downloads should be.")
            .arg(named);
    if (const QString cause = Base::FileSystem::whyNotWritable(covers); !cause.isEmpty())
        return MediaStackBase::tr("No file can be saved in %1: %2.").arg(named, cause.toHtmlEscaped());
    return {};
}

} // namespace

QString MediaStackBase::folderProblem(const QString& folder)
{
    // The notices are rich text.
    const QString named = folder.toHtmlEscaped();
    const QFileInfo info(folder);
    if (info.exists() && !info.isDir())
        return tr("%1 is a file, where the folder for the downloads should be.").arg(named);
    // Comes before the look at the permissions, so that a folder that is gone is told as such and
    // `whyNotWritable` is asked only about one that is there.
    if (!info.exists())
        return tr("The folder %1 is gone. Nothing more is saved in it until it is back.").arg(named);
    if (const QString cause = Base::FileSystem::whyNotWritable(folder); !cause.isEmpty())
        return tr("No file can be saved in %1: %2.").arg(named, cause.toHtmlEscaped());
    // Looked at last: the cover folder lies inside this one, whose own problem is the one to tell
    // first.
    return coverFolderProblem(folder);
}

void MediaStackBase::findOnDisk(QObject* context, std::function<QString()> look,
                                std::function<void(const QString& found)> found)
{
    Base::BlockingWork::run(std::move(look)).then(context, std::move(found));
}

void MediaStackBase::findFolderProblem(QObject* context, const QString& folder,
                                       std::function<void(const QString& problem)> found)
{
    // The look holds its own copy of the path, as it may run after the caller's string is gone.
    findOnDisk(
        context, [folder] { return folderProblem(folder); }, std::move(found));
}

void MediaStackBase::findDirectoryCreationError(QObject* context, const QString& folder,
                                                std::function<void(const QString& description)> found)
{
    // Here `found` is called before this function returns, in the other case later: a caller must
    // be ready for both.
    if (folder.isEmpty())
        return found(tr("Failed to create a directory for the downloads."));
    findOnDisk(
        context,
        [folder] {
            // The folder is looked at only now, after the failure. If the cause has passed or does
            // not show, the general text with the folder's name stands in.
            const QString problem = folderProblem(folder);
            return !problem.isEmpty()
                       ? problem
                       : tr("Failed to create a directory for the downloads in %1.").arg(folder.toHtmlEscaped());
        },
        std::move(found));
}

void MediaStackBase::pushDirectoryCreationError(Notification::NotificationData data, const QString& folder)
{
    // Shared, as the function that takes it may be copied.
    findDirectoryCreationError(
        this, folder,
        [this, data = std::make_shared<Notification::NotificationData>(std::move(data))](const QString& description) {
            // Asked when the description arrives, not when the look starts: if two stacks fail
            // together, both look, and the second to come back finds the first one's notice and
            // leaves its own out.
            auto* center = Notification::Center::instance();
            if (!center || center->hasNotification(errorNotificationId()))
                return;
            data->description = description;
            center->pushNotification(std::move(*data), errorNotificationId(), this);
        });
}

void MediaStackBase::fillNotEnoughSpaceError(Notification::NotificationData& data, const QString& folder)
{
    data.description = tr("Not enough free disk space in %1.").arg(folder.toHtmlEscaped());
}

void MediaStackBase::setError(Error value)
{
    // The same error twice in a row is announced once. A repeated failure is announced again only
    // if another value, such as `NoError`, was set in between.
    if (m_error == value)
        return;
    m_error = value;
    emit errorChanged(value);
}

void MediaStackBase::setItemsModel(const QAbstractItemModel& items)
{
    // A stack gives its model again with each run: connected again, each change would be announced once a run.
    if (m_itemsModel == &items)
        return;
    // These two signals have the same signature and fit one list; `modelReset` has another and is
    // handled apart.
    const auto rowSignals = {&QAbstractItemModel::rowsInserted, &QAbstractItemModel::rowsRemoved};
    // The former model must still be alive here, since the plain pointer to it is not cleared when
    // it goes.
    if (m_itemsModel) {
        for (auto signal : rowSignals)
            disconnect(m_itemsModel, signal, this, &MediaStackBase::mediaCountChanged);
        disconnect(m_itemsModel, &QAbstractItemModel::modelReset, this, &MediaStackBase::mediaCountChanged);
    }
    m_itemsModel = &items;
    for (auto signal : rowSignals)
        connect(&items, signal, this, &MediaStackBase::mediaCountChanged);
    connect(&items, &QAbstractItemModel::modelReset, this, &MediaStackBase::mediaCountChanged);
}

} // namespace SubscriptionDownloader::ViewModel
