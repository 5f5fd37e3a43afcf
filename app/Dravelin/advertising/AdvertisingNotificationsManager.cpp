/*
 * Offers features to the user through notifications. On a run that is due, start sets a timer,
 * showAdvertisement then chooses one offer by the login state and by what isShown says for each
 * key, and pushAdvert builds the notice with its two buttons. The auto-update suggestion goes
 * another way: registerAdverts hands it to the rotation of the base class. Changes of the login
 * state or of the auto-update close notices that no longer apply, so a notice has to be pushed
 * under the same name that closes it.
 */
#include <Dravelin/advertising/AdvertisingNotificationsManager.h>

#include <Dravelin/login/Login.h>
#include <Feedback/analytics/RunLogger.h>
#include <Notification/Center.h>

#include <QPointer>
#include <QTimer>

#include <random>

namespace Dravelin::ViewModel {
namespace {

constexpr char likedKey[] = "Advertising/showDownloadLikedByMe";
constexpr char favoritesKey[] = "Advertising/showDownloadMyFavorites";
// The login code sets this same key to false once a sign-in attempt has its result, so the two
// spellings have to stay equal.
constexpr char logInKey[] = "Advertising/ShowLogin";
constexpr char autoUpdateKey[] = "Advertising/ShowAutoUpdate";
constexpr char autoUpdateAdvert[] = "ads-auto-update-stack";
constexpr char logInAdvert[] = "ads-login";
constexpr char likedAdvert[] = "ads-download-my-liked";
constexpr char favoritesAdvert[] = "ads-download-my-favorites";
/// Every third run offers something.
constexpr int runsPerAdvert = 3;

bool coinFlip()
{
    std::random_device device;
    std::mt19937 generator(device());
    // The generator gives 32 random bits. Read as signed, the upper half of the range turns
    // negative: 3000000000 becomes -1294967296 and gives true, while 5 stays positive and gives
    // false.
    return static_cast<std::int32_t>(generator()) < 0;
}

} // namespace

AdvertisingNotificationsManager::AdvertisingNotificationsManager(QSharedPointer<Login> login,
                                                                 std::chrono::milliseconds delay)
    : m_login(std::move(login)), m_delay(delay)
{
    initAdventOnStackUpdate();
    // Login may emit this more than once for one change, as it does after reading the session, so
    // the slot has to bear repetition.
    connect(m_login.data(), &Login::stateChanged, this, &AdvertisingNotificationsManager::closeOffersOfTheOtherState);
}

void AdvertisingNotificationsManager::closeOffersOfTheOtherState()
{
    auto* center = Notification::Center::instance();
    if (!center)
        return;
    switch (m_login->state()) {
    case AppUtils::Qml::AuthState::LoggedInState:
        center->closeNotification(logInAdvert);
        return;
    case AppUtils::Qml::AuthState::LoggedOutState:
        center->closeNotification(likedAdvert);
        center->closeNotification(favoritesAdvert);
        return;
    // While the session is still being read, neither offer is known to be untrue.
    case AppUtils::Qml::AuthState::LoadState:
        return;
    }
}

void AdvertisingNotificationsManager::start()
{
    // Runs 3, 6 and 9 go on, runs 4 and 5 stop here.
    if (Feedback::RunLogger::runCount() % runsPerAdvert != 0)
        return;
    // With this object as the timer's context, nothing is called if the manager is destroyed
    // during the delay.
    QTimer::singleShot(m_delay, this, &AdvertisingNotificationsManager::showAdvertisement);
}

void AdvertisingNotificationsManager::showAdvertisement()
{
    const bool liked = isShown(likedKey);
    const bool favorites = isShown(favoritesKey);
    // The state is read now and not in start, because the session may still have been loading
    // then. If it is loading even now, this call offers nothing and sets no new timer.
    switch (m_login->state()) {
    case AppUtils::Qml::AuthState::LoggedOutState:
        if (isShown(logInKey))
            showLogInAdvert();
        return;
    case AppUtils::Qml::AuthState::LoggedInState:
        if (liked && favorites)
            coinFlip() ? showMyFavoritesAdvert() : showMyLikedAdvert();
        else if (liked)
            showMyLikedAdvert();
        else if (favorites)
            showMyFavoritesAdvert();
        return;
    case AppUtils::Qml::AuthState::LoadState:
        return;
    }
}

void AdvertisingNotificationsManager::registerAdverts()
{
    if (isShown(autoUpdateKey))
        appendAdvert({[this] { showAutoUpdateAdvert(); }, autoUpdateKey});
}

void AdvertisingNotificationsManager::autoUpdateChanged()
{
    // Without the function the auto-update counts as not known to be on: nothing is closed here,
    // and showAutoUpdateAdvert lets the suggestion through.
    if (m_autoUpdateOn && m_autoUpdateOn())
        if (auto* center = Notification::Center::instance())
            center->closeNotification(autoUpdateAdvert);
}

void AdvertisingNotificationsManager::showAutoUpdateAdvert()
{
    // The rotation can come round again while the pinned suggestion is still there.
    if (Notification::Center::instance() && Notification::Center::instance()->hasNotification(autoUpdateAdvert))
        return;
    // "Turn on the Auto Update" would be false while it is on.
    if (m_autoUpdateOn && m_autoUpdateOn())
        return;
    Notification::NotificationData data;
    data.type = Notification::NotificationType::Feature;
    data.title = tr("Turn on the Auto Update");
    data.analyticsId = autoUpdateAdvert;
    data.pin = true;
    // The notice can outlive the manager, hence the guarded pointer. With the manager gone, the
    // button still records the dismissal.
    data.firstAction = std::make_unique<Notification::Action>(
        tr("Dismiss"), [self = QPointer(this)] { self ? self->removeAdvert(autoUpdateKey) : dismiss(autoUpdateKey); },
        true);
    push(std::move(data), autoUpdateAdvert);
}

void AdvertisingNotificationsManager::showMyLikedAdvert()
{
    pushAdvert(likedAdvert, tr("You can now mass-download all TikTok posts you liked in one click. Give it a try!"),
               likedKey,
               [](AdvertisingNotificationsManager& self) { emit self.myLikedAdvertTriggered("advertising-my-liked"); });
}

void AdvertisingNotificationsManager::showMyFavoritesAdvert()
{
    pushAdvert(favoritesAdvert,
               tr("Now you can mass-download all videos and photos from your TikTok Favorites in one click. Give it "
                  "a try!"),
               favoritesKey, [](AdvertisingNotificationsManager& self) {
                   emit self.myFavoritesAdvertTriggered("advertising-my-favorites");
               });
}

void AdvertisingNotificationsManager::showLogInAdvert()
{
    pushAdvert(logInAdvert,
               tr("Now you can mass-download your liked and favorite TikTok posts! Log in to your account in-app to "
                  "try it."),
               logInKey, [](AdvertisingNotificationsManager& self) { emit self.logInAdvertTriggered(); });
}

void AdvertisingNotificationsManager::pushAdvert(const QString& name, const QString& description, const char* key,
                                                 std::function<void(AdvertisingNotificationsManager&)> tryIt)
{
    Notification::NotificationData data = advert(name, description);
    data.firstAction = std::make_unique<Notification::Action>(
        tr("Try it now"),
        [self = QPointer(this), tryIt = std::move(tryIt)] {
            // The callback receives the manager as an argument instead of capturing it, so it is
            // reached only through this check.
            if (self)
                tryIt(*self);
        },
        true);
    // Only the pointer to the key is captured, so the key has to outlive the notice. The callers
    // pass constants of this file.
    data.secondAction = std::make_unique<Notification::Action>(
        tr("Dismiss"), [key] { dismiss(key); }, true);
    push(std::move(data), name);
}

} // namespace Dravelin::ViewModel
