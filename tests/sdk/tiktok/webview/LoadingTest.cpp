#include "ModeratorFixture.h"

#include <corvane/tiktok/receiver/Account.h>
#include <corvane/tiktok/receiver/PageUrls.h>
#include <corvane/webengine/CookieUtils.h>
#include <corvane/webengine/CookiesStorer.h>

#include <support/CapturedLog.h>

#include <QNetworkProxy>

namespace corvane::tiktokreceiver {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;

class Loading : public ModeratorFixture
{
protected:
    /// The paths of the documents that were asked for.
    Texts visits() const
    {
        Texts paths;
        for (const site::Request& request : m_site.requests()) {
            if (request.header("sec-fetch-dest") == "document")
                paths.push_back(request.path());
        }
        return paths;
    }

    void serveInPlaceOfAlice(const site::Response& replacement)
    {
        m_site.tamper([replacement](const site::Request& request, site::Response& response) {
            if (request.path() == "/@alice")
                response = replacement;
        });
    }
};

TEST_F(Loading, CutsTheJsonTextsOutOfAPage)
{
    m_moderator->applySettings("Agent/1", defaultWebEngineViewWrapperSettings());
    const LoadedPage front = load(root);
    EXPECT_TRUE(front.loaded);
    EXPECT_EQ(front.type, HtmlPageType::Content);
    EXPECT_EQ(front.jsons.publicationsAndOptionalContentSourceInfo, "");
    EXPECT_EQ(front.jsons.optionalContentSourceInfo, R"({"__DEFAULT_SCOPE__":{"webapp.app-context":{"region":"US"}}})");
    EXPECT_EQ(m_site.requests().back().header("user-agent"), "Agent/1");

    serveInPlaceOfAlice({.body = R"(<script>window['SIGI_STATE']={"a":"}<&ü"};</script>)"});
    const LoadedPage page = load(alice);
    EXPECT_EQ(page.jsons.publicationsAndOptionalContentSourceInfo, R"({"a":"}<&ü"})");
    EXPECT_FALSE(page.jsons.optionalContentSourceInfo);

    serveInPlaceOfAlice({.body = "No JSON"});
    EXPECT_EQ(load(alice, false).type, HtmlPageType::Content);
}

TEST_F(Loading, GivesTheLastVerdictWhenTheAttemptsAreUsedUp)
{
    const std::pair<site::Response, HtmlPageType> cases[] = {
        {{.status = 500}, HtmlPageType::Undefined},
        {site::redirectTo(root + "/explore"), HtmlPageType::Redirected},
        {site::captchaPage(), HtmlPageType::Captcha},
        {site::loginWallPage(), HtmlPageType::EmptyJson},
    };
    for (const auto& [response, type] : cases) {
        SCOPED_TRACE(static_cast<int>(type));
        serveInPlaceOfAlice(response);
        m_site.forgetRequests();
        const LoadedPage page = load(alice);
        EXPECT_EQ(page.type, type);
        EXPECT_EQ(page.loaded, type != HtmlPageType::Undefined);
        EXPECT_EQ(m_site.requests("/@alice").size(), 3U);
    }
}

TEST_F(Loading, AMissingPageIsTakenAtOnce)
{
    serveInPlaceOfAlice({.status = 404, .body = "Not found"});
    const LoadedPage page = load(alice);
    EXPECT_FALSE(page.loaded);
    EXPECT_EQ(page.type, HtmlPageType::NotFound);
    EXPECT_EQ(m_site.requests("/@alice").size(), 1U);
}

/// While the proxy's password is being read, the engine has a proxy with no usable port, as the application sets it.
class LoadingBehindAPendingProxy : public Loading
{
protected:
    LoadingBehindAPendingProxy()
    {
        QNetworkProxy::setApplicationProxy({QNetworkProxy::HttpProxy, "127.0.0.1", 0});
        m_context->getHttpContext().settings()->setProxy({.address = "127.0.0.1", .port = "", .pending = true});
    }

    ~LoadingBehindAPendingProxy() override { QNetworkProxy::setApplicationProxy(QNetworkProxy::NoProxy); }

    /// Starts a load, and returns once it waits for the proxy or, failing that, has its answer.
    Answer<LoadedPage> startWaitingLoad()
    {
        Answer<LoadedPage> page;
        m_moderator->loadPage(alice, m_controller, true, page);
        EXPECT_TRUE(support::waitUntil([&] { return m_log.count(waitingForProxy) > 0 || page.hasCome(); }));
        EXPECT_FALSE(page.hasCome()) << "the page was loaded before the proxy was complete";
        return page;
    }

    static constexpr char waitingForProxy[] = "a page waits for the proxy's settings to be complete";
    const support::CapturedLog m_log;
};

TEST_F(LoadingBehindAPendingProxy, APageWaitsForTheProxyAndLoadsOnceItIsComplete)
{
    const Answer<LoadedPage> page = startWaitingLoad();
    EXPECT_THAT(m_site.requests(), testing::IsEmpty());

    // The application completes the engine's proxy first, then the settings'.
    QNetworkProxy::setApplicationProxy(QNetworkProxy::NoProxy);
    m_context->getHttpContext().settings()->setProxy({.enabled = false});
    EXPECT_EQ(page.get().type, HtmlPageType::Content);
    EXPECT_EQ(m_site.requests("/@alice").size(), 1U);
}

TEST_F(LoadingBehindAPendingProxy, AStopEndsTheWait)
{
    const Answer<LoadedPage> page = startWaitingLoad();
    m_controller.stop();
    EXPECT_FALSE(page.get().loaded);
    EXPECT_THAT(m_site.requests(), testing::IsEmpty());
}

TEST_F(Loading, ABadPatternInTheSettingsFailsTheLoad)
{
    auto settings = defaultWebEngineViewWrapperSettings();
    settings.pageJsonKeys = {"("};
    m_moderator->applySettings("Agent/1", settings);
    EXPECT_FALSE(load(root).loaded);
}

TEST_F(Loading, TriesTheUrlsInTurn)
{
    m_site.tamper([](const site::Request& request, site::Response& response) {
        if (request.path() != "/following")
            response = {.status = 503};
    });
    Answer<LoadedPage> page;
    m_moderator->loadPages(startPageUrls(), m_controller, false, page);
    EXPECT_EQ(page.get().type, HtmlPageType::Content);
    EXPECT_THAT(visits(), ElementsAre("/", "/login", "/following"));
}

TEST_F(Loading, AfterACaptchaComesBackWithNothingButTheLogIn)
{
    auto storer = std::make_unique<webengine::CookiesStorer>();
    storer->addCookie(webengine::utils::parseCookies(sessionCookie()).at(0));
    const auto account = Account::create(m_context, "me", "", std::move(storer), {});
    m_moderator->setAccount(account);
    m_moderator->setCookie(sessionCookie());
    m_site.tamper([first = true](const site::Request&, site::Response& response) mutable {
        if (std::exchange(first, false)) {
            response = site::captchaPage();
            response.headers.push_back("Set-Cookie: suspect=1; Path=/");
        }
    });

    const LoadedPage page = load(alice);

    EXPECT_EQ(page.type, HtmlPageType::Content);
    EXPECT_THAT(page.jsons.optionalContentSourceInfo.value(), HasSubstr(R"("uniqueId":"me")"));
    EXPECT_THAT(visits(), ElementsAre("/@alice", "/", "/@alice"));
    EXPECT_EQ(m_site.requests("/@alice").back().cookie("suspect"), "");
}

TEST_F(Loading, ASecondModeratorWorksTheSameView)
{
    ASSERT_EQ(load(root).type, HtmlPageType::Content);
    m_moderator->finishWorkingSession();
    m_moderator->detachFromPage();
    m_context->stop();
    // The first moderator outlives its context, and goes only when the second is at work.
    auto first = m_moderator;
    const std::weak_ptr firstContext = std::exchange(m_context, std::make_shared<AsyncContext>());
    EXPECT_THROW(WebEngineViewWrapperModerator::create(firstContext, m_view), std::runtime_error);

    useTimings(patient);
    ASSERT_EQ(load(alice).type, HtmlPageType::Content);
    first.reset();
    EXPECT_EQ(collect().value().size(), 1U);
}

} // namespace
} // namespace corvane::tiktokreceiver
