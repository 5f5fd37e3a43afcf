#pragma once

#include <Notification/NotificationData.h>

#include <QObject>

#include <functional>
#include <memory>
#include <vector>

namespace Notification {
class EventCounter;
}

namespace SubscriptionDownloader::ViewModel {

/// Offers the user features that they have not tried yet, as notices of the notification centre. A product's manager
/// decides which notice a run shows, and which notices take turns, one on every fifth triggered stack update. The
/// place in that rotation survives restarts. GUI thread only.
class AdvertisingNotificationsManagerBase : public QObject
{
    Q_OBJECT

public:
    AdvertisingNotificationsManagerBase();
    ~AdvertisingNotificationsManagerBase() override;

    /// Decides whether this run shows a notice, and which.
    virtual void start() = 0;

    /// Counts a triggered stack update; every fifth shows the next notice of the rotation.
    void onStackUpdated();

protected:
    /// One notice of the rotation: `action` shows it, and `key` is the stored flag that says whether it is wanted.
    struct Advert
    {
        std::function<void()> action;
        QString key;
    };

    /// Appends, through `appendAdvert`, the notices of the rotation that are still wanted, in their order.
    virtual void registerAdverts() = 0;
    void appendAdvert(Advert advert) { m_adverts.push_back(std::move(advert)); }
    /// Builds the rotation anew, continuing where the stored count left it. Call it once the product is ready.
    void initAdventOnStackUpdate();
    void nextAdvert();
    /// Takes the notice out of the rotation for good. The one after it comes next if it was the next itself.
    void removeAdvert(const QString& key);

    /// A pinned premium notice. `name` names it in the usage statistics; the caller adds the buttons.
    static Notification::NotificationData advert(const QString& name, const QString& description);
    /// Pushes it, announced, under `key` if one is given. Nothing happens without a notification centre.
    static void push(Notification::NotificationData data, const QString& key = {});

    /// A stored flag that reads as true while absent.
    static bool isShown(const QString& key);
    static void dismiss(const QString& key);

private:
    void showCurrentAdvert();

    std::vector<Advert> m_adverts;
    std::size_t m_current = 0;
    std::unique_ptr<Notification::EventCounter> m_stackUpdates;
};

} // namespace SubscriptionDownloader::ViewModel
