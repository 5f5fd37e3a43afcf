#include "MainFixture.h"

#include <Dravelin/login/Login.h>
#include <Platform/SecretStore.h>

#include <QApplication>
#include <QFile>
#include <QTimer>
#include <QWidget>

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

    /// Runs the modal sign-in window; the site's form submits itself. Should the window hang, it is closed.
    void signIn()
    {
        QTimer::singleShot(support::patience, qApp, [] {
            if (QWidget* window = QApplication::activeModalWidget())
                window->close();
        });
        login().toggleLogin();
        ASSERT_TRUE(support::waitUntil([&] { return login().state() == AuthState::LoggedInState; }));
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
    EXPECT_THAT(Platform::SecretStore().read("Settings/SessionIdCookies").toStdString(),
                testing::HasSubstr(site::World().session));
    EXPECT_THAT(settingsText(), testing::Not(testing::HasSubstr(site::World().session)));

    m_main.reset();
    start();
    EXPECT_EQ(login().state(), AuthState::LoggedInState);
    EXPECT_EQ(login().username(), "me");

    login().toggleLogin();
    EXPECT_EQ(login().state(), AuthState::LoggedOutState);
    EXPECT_TRUE(support::waitUntil([] { return Platform::SecretStore().read("Settings/SessionIdCookies").isEmpty(); }));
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
    EXPECT_TRUE(Platform::SecretStore().read("Settings/SessionIdCookies").isEmpty());
    EXPECT_EQ(titles().value(0), "Unexpected login error");
    EXPECT_EQ(descriptions().value(0), "You've been logged out of your account. Do you want to log in again?");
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
    QTimer::singleShot(support::patience, qApp, [] {
        if (QWidget* window = QApplication::activeModalWidget())
            window->close();
    });
    login().toggleLogin();

    ASSERT_TRUE(support::waitUntil([&] { return tried && login().state() == AuthState::LoggedOutState; }));
    EXPECT_TRUE(Platform::SecretStore().read("Settings/SessionIdCookies").isEmpty());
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

} // namespace
