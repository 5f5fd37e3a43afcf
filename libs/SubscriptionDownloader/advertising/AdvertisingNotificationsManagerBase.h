#pragma once

#include <Notification/NotificationData.h>

#include <QObject>

namespace SubscriptionDownloader::ViewModel {

/// Offers the user features that they have not tried yet, as notices of the notification centre. A product's manager
/// decides which notice a run shows. GUI thread only.
class AdvertisingNotificationsManagerBase : public QObject
{
    Q_OBJECT

public:
    AdvertisingNotificationsManagerBase() = default;

    /// Decides whether this run shows a notice, and which.
    virtual void start() = 0;

protected:
    /// A pinned premium notice. `name` names it in the usage statistics; the caller adds the buttons.
    static Notification::NotificationData advert(const QString& name, const QString& description);
    /// Pushes it, announced. Nothing happens without a notification centre.
    static void push(Notification::NotificationData data);

    /// A stored flag that reads as true while absent.
    static bool isShown(const QString& key);
    static void dismiss(const QString& key);
};

} // namespace SubscriptionDownloader::ViewModel
