#pragma once

#include <SubscriptionDownloader/advertising/AdvertisingNotificationsManagerBase.h>

#include <QSharedPointer>

#include <chrono>
#include <functional>

namespace Dravelin::ViewModel {

class Login;

/// On every third run, offers one feature the user has not tried: their liked posts, their favourites, or signing in,
/// which both need. Between those, the rotation of stack updates suggests turning on the auto-update. GUI thread only.
class AdvertisingNotificationsManager : public SubscriptionDownloader::ViewModel::AdvertisingNotificationsManagerBase
{
    Q_OBJECT

public:
    /// The notice waits `delay` after `start`, so that it does not cover the window as it opens.
    explicit AdvertisingNotificationsManager(QSharedPointer<Login> login,
                                             std::chrono::milliseconds delay = std::chrono::seconds(5));

    void start() override;
    /// Tells whether the stacks update by themselves: the suggestion to turn that on is left out while it is on.
    void setAutoUpdateOn(std::function<bool()> autoUpdateOn) { m_autoUpdateOn = std::move(autoUpdateOn); }
    /// The auto-update has been switched: a suggestion on show to turn it on goes once it is on.
    void autoUpdateChanged();

signals:
    void myLikedAdvertTriggered(const QString& source);
    void myFavoritesAdvertTriggered(const QString& source);
    void logInAdvertTriggered();

public slots:
    void showAdvertisement();

protected:
    void registerAdverts() override;

private:
    void showAutoUpdateAdvert();
    void showMyLikedAdvert();
    void showMyFavoritesAdvert();
    void showLogInAdvert();
    /// Offers signing in only while signed out, and the user's own lists only while signed in: the offer that the
    /// sign-in or the sign-out has made untrue leaves the window.
    void closeOffersOfTheOtherState();
    /// "Try it now" runs `tryIt` while this object exists; "Dismiss" turns the notice off for good under `key`. The
    /// notice is registered under `name`.
    void pushAdvert(const QString& name, const QString& description, const char* key,
                    std::function<void(AdvertisingNotificationsManager&)> tryIt);

    const QSharedPointer<Login> m_login;
    const std::chrono::milliseconds m_delay;
    std::function<bool()> m_autoUpdateOn;
};

} // namespace Dravelin::ViewModel
