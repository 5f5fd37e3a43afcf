#include <Base/core/SettingsWriter.h>
#include <Dravelin/advertising/AdvertisingNotificationsManager.h>
#include <Dravelin/login/Login.h>
#include <Notification/Center.h>
#include <Notification/Notification.h>
#include <support/Wait.h>

#include <QSettings>
#include <QTimer>

#include <gmock/gmock.h>

namespace {

using Dravelin::ViewModel::AdvertisingNotificationsManager;
using Dravelin::ViewModel::Login;

constexpr char logInAdvert[] = "ads-login";

/// The newest notice of the centre that the usage statistics know as `name`, or null.
Notification::Notification* newestNotice(const QString& name)
{
    QAbstractItemModel* list = Notification::Center::instance()->userNotificationList();
    for (int row = 0; row < list->rowCount(); ++row)
        if (auto* notice =
                qobject_cast<Notification::Notification*>(list->index(row, 0).data(Qt::UserRole + 1).value<QObject*>());
            notice && notice->analyticsId() == name)
            return notice;
    return nullptr;
}

/// A signed-out user, whose runs may offer signing in; or one signed in before, whose session `session` is stored as
/// an older release left it, in the settings.
class AdvertisingTest : public testing::Test
{
protected:
    explicit AdvertisingTest(const QString& session = {})
    {
        if (!session.isEmpty())
            Base::SettingsWriter::setValue("Settings/SessionIdCookies", session);
        m_login->init({});
    }

    /// The number of this run is read once, so a test is one run. As the program's own counters, it goes through the
    /// writer, whose readers see what it has been handed.
    static void setRun(int run) { Base::SettingsWriter::setValue("Notification/runCount", run); }

    /// Lets the manager start and its wait pass; true if it offered signing in.
    bool offersSigningIn()
    {
        Notification::Notification* before = newestNotice(logInAdvert);
        m_adverts.start();
        // The manager's wait is over once a wait as long, started after it, has ended.
        bool waited = false;
        QTimer::singleShot(delay, &m_adverts, [&] { waited = true; });
        EXPECT_TRUE(support::waitUntil([&] { return waited; }));
        return newestNotice(logInAdvert) != before;
    }

    QSharedPointer<Login> m_login = QSharedPointer<Login>::create();
    static constexpr std::chrono::milliseconds delay{0};
    AdvertisingNotificationsManager m_adverts{m_login, delay};
};

TEST_F(AdvertisingTest, aThirdRunOffersSigningInUntilTheUserDismissesIt)
{
    setRun(6);
    ASSERT_TRUE(offersSigningIn());

    int tried = 0;
    QObject::connect(&m_adverts, &AdvertisingNotificationsManager::logInAdvertTriggered, [&] { ++tried; });
    newestNotice(logInAdvert)->firstAction()->action()->trigger();
    EXPECT_EQ(tried, 1);

    ASSERT_TRUE(offersSigningIn());
    newestNotice(logInAdvert)->secondAction()->action()->trigger();
    Base::SettingsWriter::waitForWrites();
    EXPECT_FALSE(QSettings().value("Advertising/ShowLogin", true).toBool());
    EXPECT_FALSE(offersSigningIn());
}

TEST_F(AdvertisingTest, otherRunsOfferNothing)
{
    setRun(4);
    EXPECT_FALSE(offersSigningIn());
}

TEST_F(AdvertisingTest, everyFifthStackUpdateSuggestsTheAutoUpdateUntilTheUserDismissesIt)
{
    constexpr char autoUpdateAdvert[] = "ads-auto-update-stack";
    const auto afterUpdates = [&](int updates) {
        for (int update = 0; update < updates; ++update)
            m_adverts.onStackUpdated();
        return newestNotice(autoUpdateAdvert);
    };
    EXPECT_EQ(afterUpdates(4), nullptr);
    Notification::Notification* notice = afterUpdates(1);
    ASSERT_NE(notice, nullptr);
    EXPECT_EQ(notice->title(), "Turn on the Auto Update");

    notice->firstAction()->action()->trigger();
    Base::SettingsWriter::waitForWrites();
    EXPECT_FALSE(QSettings().value("Advertising/ShowAutoUpdate", true).toBool());
    EXPECT_EQ(afterUpdates(10), notice) << "no second notice";
    // Nor in a later run.
    AdvertisingNotificationsManager later(m_login, delay);
    for (int update = 0; update < 10; ++update)
        later.onStackUpdated();
    EXPECT_EQ(newestNotice(autoUpdateAdvert), notice);
}

TEST_F(AdvertisingTest, theAutoUpdateIsSuggestedOnlyWhileItIsOff)
{
    constexpr char autoUpdateAdvert[] = "ads-auto-update-stack";
    bool on = true;
    m_adverts.setAutoUpdateOn([&] { return on; });
    for (int update = 0; update < 10; ++update)
        m_adverts.onStackUpdated();
    EXPECT_EQ(newestNotice(autoUpdateAdvert), nullptr) << "suggested while it was on";

    on = false;
    for (int update = 0; update < 5; ++update)
        m_adverts.onStackUpdated();
    Notification::Notification* suggestion = newestNotice(autoUpdateAdvert);
    ASSERT_NE(suggestion, nullptr);

    // Turned on as it shows, the suggestion has come true.
    on = true;
    m_adverts.autoUpdateChanged();
    EXPECT_TRUE(suggestion->isClosing()) << "the suggestion stays on show";
}

class SignedInAdvertisingTest : public AdvertisingTest
{
protected:
    SignedInAdvertisingTest() : AdvertisingTest("sessionid=s1-secret-session; secure; domain=.tiktok.com; path=/") {}
};

TEST_F(SignedInAdvertisingTest, anOfferOfTheUsersOwnListsLeavesTheWindowAtTheSignOut)
{
    ASSERT_EQ(m_login->state(), AppUtils::Qml::AuthState::LoggedInState);
    setRun(6);
    m_adverts.start();
    Notification::Notification* offer = nullptr;
    ASSERT_TRUE(support::waitUntil([&] {
        return (offer = newestNotice("ads-download-my-liked")) || (offer = newestNotice("ads-download-my-favorites"));
    })) << "no offer of the user's own lists";

    m_login->toggleLogin();
    EXPECT_TRUE(offer->isClosing()) << offer->description().toStdString() << " stays on show";
}

} // namespace
