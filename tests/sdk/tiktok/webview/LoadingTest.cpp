#include "ModeratorFixture.h"

#include <corvane/tiktok/receiver/Account.h>
#include <corvane/tiktok/receiver/PageUrls.h>
#include <corvane/webengine/CookieUtils.h>
#include <corvane/webengine/CookiesStorer.h>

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
