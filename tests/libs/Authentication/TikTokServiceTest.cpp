/*
 * Checks which cookies, addresses and page loads the sign-in service takes, by handing it made-up
 * ones. Small helpers build a cookie or call the service's slots by name, and the tests then count
 * its signals or ask its checks directly. Each test that needs a service makes its own profile and
 * service, so nothing that one test added counts in another.
 */
#include <Authentication/TikTokService.h>

#include <QWebEngineProfile>

namespace {

using Authentication::TikTokService;

QNetworkCookie cookie(const char* name, const char* domain)
{
    QNetworkCookie result(name, "value");
    result.setDomain(domain);
    result.setPath("/");
    return result;
}

// The slot is found by its name at run time: renaming it in the service still compiles here, and
// the call then reaches nothing. In the service's own thread the call is direct, so its effects
// are there on return.
void add(TikTokService& service, const QNetworkCookie& added)
{
    QMetaObject::invokeMethod(&service, "handleCookieAdded", Q_ARG(QNetworkCookie, added));
}

void remove(TikTokService& service, const QNetworkCookie& removed)
{
    QMetaObject::invokeMethod(&service, "handleCookieRemoved", Q_ARG(QNetworkCookie, removed));
}

// The address goes first, so that the end of the load is judged by the page it belongs to and not
// by the one before it.
void finishLoad(TikTokService& service, const QString& url)
{
    QMetaObject::invokeMethod(&service, "onUrlChanged", Q_ARG(QUrl, QUrl(url)));
    QMetaObject::invokeMethod(&service, "onLoadFinished", Q_ARG(bool, true));
}

TEST(TikTokServiceTest, onlyTheServiceAndItsSubdomainsMaySupplyTheSession)
{
    // A leading dot is how a cookie names a domain together with its subdomains. The first refused
    // case ends in the service's name with no dot before it, which a bare comparison of endings
    // would let through.
    const struct
    {
        const char* domain;
        bool accepted;
    } cases[] = {
        {".tiktok.com", true},     {"www.tiktok.com", true},      {"tiktok.com", true},
        {"eviltiktok.com", false}, {"tiktok.com.example", false}, {"tiktokcdn.com", false},
    };
    for (const auto& [domain, accepted] : cases)
        EXPECT_EQ(TikTokService::isServiceCookie(cookie("sessionid", domain)), accepted) << domain;
}

TEST(TikTokServiceTest, signInPagesAreTheServicesOwnOverHttps)
{
    QWebEngineProfile profile;
    const TikTokService service(&profile, QString());
    for (const char* url : {"https://www.tiktok.com/login", "https://tiktok.com/", "https://M.TikTok.com/x"})
        EXPECT_TRUE(service.isSignInPage(QUrl(url))) << url;
    // Each address fails for a reason of its own: plain http, a look-alike ending, the name as a
    // mere beginning, the name only in the query, and a file whose path holds it.
    for (const char* url : {"http://www.tiktok.com/login", "https://eviltiktok.com/", "https://tiktok.com.example/",
                            "https://two.test/?next=https://www.tiktok.com/login", "file:///tiktok.com"})
        EXPECT_FALSE(service.isSignInPage(QUrl(url))) << url;
}

TEST(TikTokServiceTest, theHomeFeedIsMatchedBySchemeHostAndPath)
{
    EXPECT_TRUE(TikTokService::isHomeFeed(QUrl("https://www.tiktok.com/foryou?lang=en")));
    EXPECT_TRUE(TikTokService::isHomeFeed(QUrl("https://www.tiktok.com/foryou/")));
    EXPECT_FALSE(TikTokService::isHomeFeed(QUrl("http://www.tiktok.com/foryou")));
    EXPECT_FALSE(TikTokService::isHomeFeed(QUrl("https://evil.example/?next=https://www.tiktok.com/foryou")));
    EXPECT_FALSE(TikTokService::isHomeFeed(QUrl("https://www.tiktok.com/foryouth")));
}

TEST(TikTokServiceTest, theUserIsSignedInWithASessionCookieOnTheHomeFeed)
{
    QWebEngineProfile profile;
    TikTokService service(&profile, QString());
    int signIns = 0;
    QObject::connect(&service, &TikTokService::loggedInChanged, [&] { ++signIns; });

    add(service, cookie("sessionid", "evil.example"));
    finishLoad(service, "https://www.tiktok.com/foryou");
    EXPECT_EQ(signIns, 0);

    // Right cookies on the login page are not enough; the same cookies count once the home feed
    // has loaded, which makes the one sign-in.
    add(service, cookie("sessionid", ".tiktok.com"));
    add(service, cookie("tt_chain_token", ".tiktok.com"));
    finishLoad(service, "https://www.tiktok.com/login");
    EXPECT_EQ(signIns, 0);
    finishLoad(service, "https://www.tiktok.com/foryou");
    EXPECT_EQ(signIns, 1);

    // A look-alike domain cannot take a cookie away either.
    remove(service, cookie("tt_chain_token", "evil.example"));
    // Two are left: the foreign session cookie was not taken in, and the foreign removal matched a
    // kept cookie by name but not by domain.
    const auto storer = service.takeCookiesStorer();
    ASSERT_NE(storer, nullptr);
    EXPECT_EQ(storer->cookies().size(), 2u);
}

TEST(TikTokServiceTest, aDroppedConnectionReloadsThePageThreeTimesAtMost)
{
    QWebEngineProfile profile;
    TikTokService service(&profile, QString());
    int reloads = 0;
    QObject::connect(&service, &TikTokService::requestReload, [&] { ++reloads; });

    // Five cookies that each ask for a reload give three; without the limit a page that sets the
    // cookie on each load would reload without end.
    for (int i = 0; i < 5; ++i)
        add(service, cookie("bm_sz", ".tiktok.com"));
    EXPECT_EQ(reloads, 3);
}

} // namespace
