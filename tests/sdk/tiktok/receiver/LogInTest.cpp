#include "ReceiverFixture.h"

#include <boost/algorithm/string/replace.hpp>

namespace corvane::tiktokreceiver {
namespace {

using enum ContentSourceType;
using testing::HasSubstr;
using testing::Not;

const std::string validSession = site::World().session;

std::string cookieLine(const std::string& name, const std::string& value)
{
    return name + "=" + value + "; secure; HttpOnly; domain=.tiktok.com; path=/\n";
}

class LogIn : public ReceiverFixture
{
protected:
    LogIn() { start(); }

    std::error_code logIn(const std::string& cookies = cookieLine("sessionid", validSession))
    {
        Answer<std::error_code> outcome;
        m_core->logIn(storerOf(cookies), m_controller, outcome);
        return outcome.get();
    }

    /// The cookies that the site gets from the web view, and then from the HTTP client.
    std::pair<std::string, std::string> cookiesSeenBySite()
    {
        m_site.forgetRequests();
        open(Challenge, "cats");
        fetch(m_alice.posts.front().link());
        return {m_site.requests("/tag/cats").at(0).header("cookie"), m_site.requests("/video/").at(0).header("cookie")};
    }

    void expectNoSessionSeenBySite()
    {
        const auto [fromView, fromClient] = cookiesSeenBySite();
        EXPECT_THAT(fromView, Not(HasSubstr("sessionid")));
        EXPECT_THAT(fromClient, Not(HasSubstr("sessionid")));
    }
};

TEST_F(LogIn, OpensTheOwnListsAcrossARestartUntilTheLogOut)
{
    ASSERT_FALSE(logIn());
    EXPECT_EQ(storedAccount().name, "me");
    EXPECT_THAT(storedAccount().avatarUrl, HasSubstr(m_me.avatarPath("t")));
    EXPECT_EQ(logIn(), Error::AlreadyAuthorized);

    auto liked = open(Liked, "me");
    EXPECT_EQ(liked->receivingState(), true);
    EXPECT_EQ(readAll(*liked), idsOf(m_me.liked));
    liked.reset();

    start();
    EXPECT_EQ(readAll(*open(Favorites, "me")), idsOf(m_me.favorites));
    EXPECT_THAT(cookiesSeenBySite(), testing::Pair(HasSubstr(validSession), HasSubstr(validSession)));

    m_core->logOut();
    EXPECT_THAT(storedAccount(), testing::FieldsAre("", "", ""));
    expectNoSessionSeenBySite();
    EXPECT_EQ(open(Favorites, "me")->receivingState(), false);
}

TEST_F(LogIn, ALogOutAlsoWithdrawsTheSessionCookiesThatTheSiteAddedLater)
{
    tamper("www.tiktok.com/", [](site::Response& response) {
        response.headers.push_back("Set-Cookie: sessionid_ss=late; Domain=.tiktok.com; Path=/; Secure; Max-Age=9999");
    });
    ASSERT_FALSE(logIn());
    ASSERT_TRUE(support::waitUntil([&] { return m_core->cookiesForUrl(site::webRoot).contains("sessionid_ss"); }));
    m_site.tamper({});

    m_core->logOut();
    expectNoSessionSeenBySite();
}

TEST_F(LogIn, ALogOutRightAfterACancelledLogInLeavesNoSessionBehind)
{
    Controller stopped;
    stopped.stop();
    Answer<std::error_code> outcome;
    m_core->logIn(storerOf(cookieLine("sessionid", validSession)), stopped, outcome);
    m_core->logOut();

    EXPECT_EQ(outcome.get(), Error::Cancelled);
    expectNoSessionSeenBySite();
}

TEST_F(LogIn, CanBeRepeatedAfterEachFailure)
{
    EXPECT_EQ(logIn(cookieLine("sid_tt", "no authorisation cookie")), Error::CantAddAuthCookie);
    EXPECT_EQ(logIn(cookieLine("sessionid", "forged")), Error::CantParseJson);
    EXPECT_EQ(storedAccount().cookies, "");

    replaceAnswers("www.tiktok.com/", site::captchaPage());
    EXPECT_EQ(logIn(), Error::CantLoadStartupPage);
    m_core->logOut();

    m_site.tamper({});
    EXPECT_FALSE(logIn());
    EXPECT_EQ(storedAccount().name, "me");
}

TEST_F(LogIn, AnExpiredSessionLogsOutButPublicListsAreStillRead)
{
    ASSERT_FALSE(logIn());
    m_site.change([](site::World& world) { world.session = "another"; });

    EXPECT_EQ(readAll(*open(Challenge, "cats")), idsOf(m_cats.posts));
    EXPECT_THAT(storedAccount(), testing::FieldsAre("", "", ""));
}

TEST_F(LogIn, TheSessionSurvivesACaptcha)
{
    ASSERT_FALSE(logIn());
    tamper("/@me", [first = true](site::Response& response) mutable {
        if (std::exchange(first, false))
            response = site::captchaPage();
    });

    EXPECT_EQ(readAll(*open(Liked, "me")), idsOf(m_me.liked));
    EXPECT_EQ(storedAccount().name, "me");
}

TEST_F(LogIn, APageWithoutTheTabGivesAnErrorAndTheSource)
{
    tamper("/@me", [](site::Response& response) { boost::replace_all(response.body, "liked-tab", "other-tab"); });

    const auto [error, source] = lookUp(Liked, "me");
    EXPECT_EQ(error, Error::CantReceiveAlternativeContentSource);
    ASSERT_TRUE(source);
    EXPECT_EQ(source->sourceType(), Liked);
}

} // namespace
} // namespace corvane::tiktokreceiver
