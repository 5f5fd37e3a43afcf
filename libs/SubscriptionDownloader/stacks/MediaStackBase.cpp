#include <SubscriptionDownloader/stacks/MediaStackBase.h>

#include <Notification/NotificationData.h>

namespace SubscriptionDownloader::ViewModel {

int MediaStackBase::mediaCount() const
{
    return m_itemsModel ? m_itemsModel->rowCount() : 0;
}

QString MediaStackBase::errorNotificationId()
{
    return "693bf61d-4b9d-4c80-8458-c0d2c109cd2d";
}

void MediaStackBase::fillDirectoryCreationError(Notification::NotificationData& data)
{
    data.description = tr("Failed to create a directory for the downloads.");
}

void MediaStackBase::fillNotEnoughSpaceError(Notification::NotificationData& data)
{
    data.description = tr("Not enough free disk space.");
}

void MediaStackBase::setError(Error value)
{
    if (m_error == value)
        return;
    m_error = value;
    emit errorChanged(value);
}

void MediaStackBase::setItemsModel(const QAbstractItemModel& items)
{
    m_itemsModel = &items;
    for (auto signal : {&QAbstractItemModel::rowsInserted, &QAbstractItemModel::rowsRemoved})
        connect(&items, signal, this, &MediaStackBase::mediaCountChanged);
    connect(&items, &QAbstractItemModel::modelReset, this, &MediaStackBase::mediaCountChanged);
}

} // namespace SubscriptionDownloader::ViewModel
