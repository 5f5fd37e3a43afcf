#include <SubscriptionDownloader/advertising/AdvertisingNotificationsManagerBase.h>

#include <Notification/Center.h>

#include <QSettings>

namespace SubscriptionDownloader::ViewModel {

Notification::NotificationData AdvertisingNotificationsManagerBase::advert(const QString& name,
                                                                           const QString& description)
{
    Notification::NotificationData data;
    data.type = Notification::NotificationType::Premium;
    data.title = tr("New premium feature");
    data.description = description;
    data.analyticsId = name;
    data.pin = true;
    return data;
}

void AdvertisingNotificationsManagerBase::push(Notification::NotificationData data)
{
    if (auto* center = Notification::Center::instance())
        center->pushNotification(std::move(data));
}

bool AdvertisingNotificationsManagerBase::isShown(const QString& key)
{
    return QSettings().value(key, true).toBool();
}

void AdvertisingNotificationsManagerBase::dismiss(const QString& key)
{
    QSettings().setValue(key, false);
}

} // namespace SubscriptionDownloader::ViewModel
