/*
 * Checks that cookies come back unchanged from their text form, and that the storer keeps those of
 * a log-in. Adding or removing a cookie returns whether the authorisation changed, which the tests
 * follow step by step through one storer.
 */
#include <corvane/webengine/CookieUtils.h>
#include <corvane/webengine/CookiesStorer.h>

namespace corvane::webengine {
namespace {

using testing::ElementsAre;

Cookie cookieOf(const std::string& pair)
{
    // `at` throws if the pair did not parse, so a badly written test cookie ends the test at once.
    return utils::parseCookies(pair + "; domain=.tiktok.com; path=/").at(0);
}

std::vector<std::string> pairsOf(const std::vector<Cookie>& cookies)
{
    std::vector<std::string> pairs;
    for (const Cookie& cookie : cookies)
        pairs.push_back(cookie.parsed.name() + '=' + cookie.parsed.value());
    return pairs;
}

TEST(Cookies, SurviveBeingStoredAsTextAndBadLinesAreLeftOut)
{
    const std::string session =
        "sessionid=s1; secure; HttpOnly; expires=Fri, 01-Jan-2100 00:00:00 GMT; domain=.tiktok.com; path=/\n";
    const std::string token = "tt_chain_token=a+b/c==; domain=www.tiktok.com; path=/api\n";
    const std::string oversized = "big=" + std::string(70'000, 'x') + "; path=/\n";

    // The line without a pair and the one with 70,000 characters are dropped, and the good cookies
    // on both sides of them stay.
    const auto cookies = utils::parseCookies(session + "no cookie\n" + oversized + token);

    ASSERT_THAT(pairsOf(cookies), ElementsAre("sessionid=s1", "tt_chain_token=a+b/c=="));
    // The parsed domain has lost its leading dot, yet the text written at the end has to carry it
    // again.
    EXPECT_EQ(cookies[0].parsed.domain(), "tiktok.com");
    EXPECT_TRUE(cookies[0].parsed.secure());
    EXPECT_EQ(cookies[0].parsed.expires(), std::chrono::sys_days(std::chrono::year(2100) / 1 / 1));
    EXPECT_EQ(cookies[1].parsed.path(), "/api");
    EXPECT_EQ(utils::serializeCookies(cookies), session + token);
}

TEST(CookiesStorer, KeepsTheCookiesOfALogInAndReportsOnlyChangesOfTheAuthorisation)
{
    CookiesStorer storer;
    EXPECT_FALSE(storer.addCookie(cookieOf("ttwid=1")));
    // Names are compared with their case: `SessionId` is not `sessionid`.
    EXPECT_FALSE(storer.addCookie(cookieOf("SessionId=1")));
    EXPECT_FALSE(storer.addCookie(cookieOf("sid_tt=1")));
    // `sid_tt` is kept, as the session cookies show further down, but does not count as an
    // authorisation, so the storer still calls itself empty.
    EXPECT_TRUE(storer.isEmpty());

    EXPECT_TRUE(storer.addCookie(cookieOf("sessionid=1")));
    EXPECT_FALSE(storer.addCookie(cookieOf("sessionid=1")));
    EXPECT_TRUE(storer.addCookie(cookieOf("sessionid=2")));
    EXPECT_THAT(pairsOf(storer.cookies()), ElementsAre("sessionid=2"));
    EXPECT_THAT(pairsOf(storer.sessionCookies()), ElementsAre("sessionid=2", "sid_tt=1"));

    EXPECT_FALSE(storer.removeCookie(cookieOf("sid_tt=1")));
    // A cookie is found without regard to its value: the stored one is 2, not `other`.
    EXPECT_TRUE(storer.removeCookie(cookieOf("sessionid=other")));
    EXPECT_TRUE(storer.isEmpty());

    storer.addCookie(cookieOf("tt-target-idc=1"));
    storer.clear();
    EXPECT_TRUE(storer.isEmpty());
    EXPECT_TRUE(storer.sessionCookies().empty());
}

} // namespace
} // namespace corvane::webengine
