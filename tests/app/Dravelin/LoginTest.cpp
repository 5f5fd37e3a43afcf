#include "MainFixture.h"

#include <Base/core/SettingsWriter.h>
#include <Dravelin/login/Login.h>
#include <Dravelin/login/SessionStore.h>
#include <Platform/SecretStore.h>
#include <support/Process.h>
#include <support/qt/BusService.h>
#include <support/qt/Printers.h>
#include <support/qt/TimerLateness.h>

#include <QApplication>
#include <QDBusConnectionInterface>
#include <QFile>
#include <QPointer>
#include <QStandardPaths>
#include <QTimer>
#include <QWidget>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <iostream>

namespace {

using namespace test;
using AppUtils::Qml::AuthState;
using Dravelin::ViewModel::Login;
using Dravelin::ViewModel::MediaStack;

class LoginTest : public MainFixture
{
protected:
    LoginTest()
    {
        m_site.change([](site::World& world) { world.accounts.push_back({.name = "me"}); });
    }

    Login& login() { return *m_main->loginViewModel(); }

    /// Closes the modal sign-in window that the next step may open, should it hang.
    static void closeTheWindowIfItHangs()
    {
        QTimer::singleShot(support::patience, qApp, [] {
            if (QWidget* window = QApplication::activeModalWidget())
                window->close();
        });
    }

    /// Runs the modal sign-in window; the site's form submits itself.
    void signIn()
    {
        closeTheWindowIfItHangs();
        login().toggleLogin();
        ASSERT_TRUE(support::waitUntil([&] { return login().state() == AuthState::LoggedInState; }));
    }

    /// What the secret store holds once the writes asked so far are done.
    static bool storedSessionIs(const testing::Matcher<std::string>& matcher)
    {
        return support::waitUntil(
            [&] { return matcher.Matches(Platform::SecretStore().read("Settings/SessionIdCookies").toStdString()); });
    }

    static std::string settingsText()
    {
        QFile file(QSettings().fileName());
        return file.open(QIODevice::ReadOnly) ? file.readAll().toStdString() : std::string();
    }
};

TEST_F(LoginTest, theSessionOutlivesARestartInTheSecretStoreUntilTheUserSignsOut)
{
    start();
    signIn();
    EXPECT_TRUE(support::waitUntil([&] { return login().username() == "me"; }));
    EXPECT_TRUE(storedSessionIs(testing::HasSubstr(site::World().session)));
    EXPECT_THAT(settingsText(), testing::Not(testing::HasSubstr(site::World().session)));

    m_main.reset();
    start();
    // The session is read back from the keyring on a thread of its own.
    EXPECT_TRUE(support::waitUntil([&] { return login().state() != AuthState::LoadState; }));
    EXPECT_EQ(login().state(), AuthState::LoggedInState);
    EXPECT_EQ(login().username(), "me");

    login().toggleLogin();
    EXPECT_EQ(login().state(), AuthState::LoggedOutState);
    EXPECT_TRUE(storedSessionIs(testing::IsEmpty()));
}

TEST_F(LoginTest, whoNeverSignedInIsNotAskedToUnlockTheKeyring)
{
    std::atomic<bool> asked = false;
    const support::BusService keyring("org.freedesktop.secrets", [&](const QDBusMessage&) {
        asked = true;
        return QDBusMessage(); // Silent, as a keyring that waits for its password.
    });
    start();
    EXPECT_EQ(login().state(), AuthState::LoggedOutState);
    EXPECT_FALSE(asked);
}

TEST_F(LoginTest, aKeyringThatIsSlowToAnswerHoldsUpNeitherTheWindowNorTheLibraryNorTheSession)
{
    support::Process keyring({"sh", "-c", "exec gnome-keyring-daemon -f --unlock -c secrets <<E\npassword\nE"});
    const auto* bus = QDBusConnection::sessionBus().interface();
    ASSERT_TRUE(support::waitUntil([&] { return bus->isServiceRegistered("org.freedesktop.secrets").value(); }));
    start();
    signIn();
    m_main.reset();
    ASSERT_TRUE(storedSessionIs(testing::HasSubstr(site::World().session)));

    keyring.signal(SIGSTOP);
    const support::TimerLateness lateness;
    create();
    // The library loads while the account waits for the keyring, and the user is not shown signed out.
    EXPECT_TRUE(support::waitUntil([&] { return !m_main->loading(); }));
    EXPECT_EQ(m_main->state(), Main::DoneState);
    EXPECT_EQ(login().state(), AuthState::LoadState);
    std::cout << "library loaded " << lateness.longestSeconds() << " s at worst late, keyring still silent\n";
    EXPECT_TRUE(login().restoring());
    keyring.signal(SIGCONT);
    EXPECT_TRUE(support::waitUntil([&] { return login().state() == AuthState::LoggedInState; }));
    EXPECT_EQ(login().username(), "me");
    // The keyring gives up on a reader after this long: no wait that long was the window's.
    EXPECT_LT(lateness.longest(), std::chrono::seconds(15));
}

TEST_F(LoginTest, aKeyringThatFailsToGiveTheSessionIsSaidAndAskedAgainOnRetry)
{
    start();
    signIn();
    m_main.reset();
    ASSERT_TRUE(storedSessionIs(testing::HasSubstr(site::World().session)));
    // Without a keyring the session went to a file; taken away, only a keyring could give it.
    const QString session = Platform::SecretStore().read("Settings/SessionIdCookies");
    std::filesystem::remove_all(QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation).toStdString() +
                                "/secrets");
    const support::BusService keyring("org.freedesktop.secrets", [](const QDBusMessage& call) {
        return call.createErrorReply(QDBusError::AccessDenied, "locked");
    });
    create();
    EXPECT_TRUE(support::waitUntil([&] { return login().sessionOutOfReach(); }));
    EXPECT_TRUE(login().keyringRefused()) << "the keyring answered, with a refusal";
    EXPECT_EQ(login().state(), AuthState::LoggedOutState);
    EXPECT_TRUE(support::waitUntil([&] { return !m_main->loading(); }));
    // The session is not forgotten: the next start asks again.
    Base::SettingsWriter::waitForWrites();
    EXPECT_TRUE(QSettings().value("Settings/SessionStored").toBool());

    // Retry asks again, and this time the session is there: the keyring refuses, so it goes to a file.
    ASSERT_TRUE(Platform::SecretStore().write("Settings/SessionIdCookies", session));
    login().retryRestore();
    EXPECT_EQ(login().state(), AuthState::LoadState);
    EXPECT_TRUE(support::waitUntil([&] { return login().state() == AuthState::LoggedInState; }));
    EXPECT_FALSE(login().sessionOutOfReach() || login().keyringRefused());
}

TEST_F(LoginTest, anEndWaitsForASilentKeyringAMomentAtMostAndMarksTheSessionAsNotStored)
{
    start();
    // Takes every call and answers none, as a keyring that waits for its password.
    const support::BusService keyring("org.freedesktop.secrets", [](const QDBusMessage&) { return QDBusMessage(); });
    signIn();

    const auto began = std::chrono::steady_clock::now();
    m_main.reset();
    const auto ended = std::chrono::steady_clock::now() - began;
    std::cout << "ended after " << std::chrono::duration<double>(ended).count() << " s\n";
    // The end waited for the keyring as long as the secret store does, 15 s; now it waits its own bound, and what else
    // it does takes a few seconds at most, even on a busy machine.
    constexpr auto keyringLimit = std::chrono::seconds(15);
    EXPECT_LT(ended, keyringLimit / 2);
    Base::SettingsWriter::waitForWrites();
    EXPECT_TRUE(QSettings().value("Settings/SessionStored").toBool());
    EXPECT_TRUE(QSettings().value("Settings/SessionWritePending").toBool()) << "the next start must learn of it";
}

TEST_F(LoginTest, aStartAfterAnEndThatLostTheSessionSaysSoAndOffersToLogInAgain)
{
    // As an end left it whose sign-in never reached the keyring.
    QSettings().setValue("Settings/SessionStored", true);
    QSettings().setValue("Settings/SessionWritePending", true);
    start();
    ASSERT_TRUE(support::waitUntil([&] { return login().state() == AuthState::LoggedOutState; }));
    EXPECT_FALSE(login().sessionOutOfReach());
    EXPECT_EQ(descriptions().value(0), "The last run ended before the keyring had stored your login, so you are logged "
                                       "out. Do you want to log in again?");

    // Told once: the next start is signed out and says nothing.
    m_main.reset();
    Base::SettingsWriter::waitForWrites();
    EXPECT_FALSE(QSettings().contains("Settings/SessionWritePending"));
}

TEST_F(LoginTest, aStartAfterAnEndThatLostASignOutFinishesIt)
{
    start();
    signIn();
    m_main.reset();
    ASSERT_TRUE(storedSessionIs(testing::HasSubstr(site::World().session)));
    // As an end left it whose sign-out never reached the keyring.
    QSettings().setValue("Settings/SessionStored", false);
    QSettings().setValue("Settings/SessionWritePending", true);

    start();
    EXPECT_EQ(login().state(), AuthState::LoggedOutState);
    EXPECT_TRUE(storedSessionIs(testing::IsEmpty()));
    m_main.reset();
    Base::SettingsWriter::waitForWrites();
    EXPECT_FALSE(QSettings().contains("Settings/SessionWritePending"));
}

TEST_F(LoginTest, aSessionThatEndedOnTheSiteSignsOutAndOffersToSignInAgain)
{
    start();
    signIn();
    m_main.reset();
    m_site.change([](site::World& world) { world.session = "s2-new"; });

    start();
    // The core meets the site, and learns of the end, when it first reads an account.
    m_main->stackListViewModel()->addByNameAndType("ana", Dravelin::StackTypeEnum::User, "test");
    ASSERT_TRUE(support::waitUntil([&] { return login().state() == AuthState::LoggedOutState; }));
    EXPECT_TRUE(storedSessionIs(testing::IsEmpty()));
    EXPECT_EQ(titles().value(0), "Unexpected login error");
    EXPECT_EQ(descriptions().value(0), "You've been logged out of your account. Do you want to log in again?");

    // Signed in again from the menu, the offer tells of what is no longer so: it leaves the window, and its Login,
    // which the full list still shows, leaves the user signed in.
    const QPointer offer = notificationAt(*Notification::Center::instance()->newNotifications(), 0);
    ASSERT_TRUE(offer && offer->firstAction());
    signIn();
    EXPECT_TRUE(offer->isClosing()) << "the offer to log in again stays on show";
    bool signedInAgain = false;
    QObject::connect(&login(), &Login::stateChanged, [&] { signedInAgain = true; });
    closeTheWindowIfItHangs();
    offer->firstAction()->action()->trigger();
    // A window that it opened has closed by now, and its acceptance comes queued.
    QCoreApplication::processEvents();
    EXPECT_FALSE(signedInAgain) << "the offer's Login signed in a second time";
    EXPECT_EQ(login().state(), AuthState::LoggedInState);
}

TEST_F(LoginTest, aSessionTheCoreRefusesIsNotKept)
{
    m_site.change([](site::World& world) { world.session = "s2-refused"; });
    m_site.tamper([](const site::Request& request, site::Response& response) {
        // The form hands out a session that the site then does not know.
        for (std::string& header : response.headers)
            if (header.find("sessionid=s2-refused") != std::string::npos && request.path() == "/login/submit")
                header.replace(header.find("s2-refused"), 10, "s3-unknown");
    });
    start();
    bool tried = false;
    QObject::connect(&login(), &Login::stateChanged, [&] { tried = tried || login().state() == AuthState::LoadState; });
    closeTheWindowIfItHangs();
    login().toggleLogin();

    ASSERT_TRUE(support::waitUntil([&] { return tried && login().state() == AuthState::LoggedOutState; }));
    EXPECT_TRUE(storedSessionIs(testing::IsEmpty()));
    m_main.reset();
    start();
    EXPECT_EQ(login().state(), AuthState::LoggedOutState);
}

TEST_F(LoginTest, theFirstStackAfterASignInWaitsItsTurnAndSaysUntilWhen)
{
    start();
    signIn();
    m_main->addMyLiked("test");
    auto* stack = static_cast<MediaStack*>(
        Dravelin::ViewModel::MediaStackListViewModel::stackAt(m_main->stackListViewModel()->listFilter(), 0));
    ASSERT_NE(stack, nullptr);

    // The sign-in talked to the site, so at the lowest intensity the download keeps minutes of distance from it.
    ASSERT_TRUE(support::waitUntil([&] { return stack->state() == MediaStack::CooldownState; }));
    EXPECT_TRUE(
        support::waitUntil([&] { return stack->loadStartTime() > QDateTime::currentDateTime().addSecs(5 * 60); }));
    EXPECT_TRUE(stack->containLikedFilter());
    EXPECT_FALSE(stack->containFeedFilter());
}

// The liked and the favourite posts of one account are two stacks of one name: the notice of each says which it is.
TEST_F(LoginTest, theNoticesOfTheLikedAndTheFavouritePostsSayWhichListTheyCameFrom)
{
    QSettings().setValue("Settings/interactionIntensity", 2);
    m_site.change([](site::World& world) {
        world.accounts.back().liked = site::makePosts("bob", 2, 301);
        world.accounts.back().favorites = site::makePosts("bob", 3, 401);
    });
    start();
    signIn();
    const auto ran = [&](void (Main::*add)(const QString&)) {
        (m_main.get()->*add)("test");
        auto* stack = static_cast<MediaStack*>(
            Dravelin::ViewModel::MediaStackListViewModel::stackAt(m_main->stackListViewModel()->listFilter(), 0));
        return stack &&
               support::waitUntil([&] { return stack->state() == MediaStack::DoneState; }, std::chrono::minutes(2));
    };
    ASSERT_TRUE(ran(&Main::addMyLiked));
    ASSERT_TRUE(ran(&Main::addMyFavorites));
    EXPECT_THAT(descriptions(), testing::IsSupersetOf({QString("2 post(s) downloaded: @me (liked)"),
                                                       QString("3 post(s) downloaded: @me (favorites)")}))
        << descriptions().join('\n').toStdString();
}

} // namespace
