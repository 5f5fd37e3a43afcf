#include "ModeratorFixture.h"

#include <support/WebRenderers.h>

#include <nlohmann/json.hpp>

namespace corvane::tiktokreceiver {
namespace {

using testing::ElementsAre;

Texts idsIn(const std::optional<Texts>& answers)
{
    Texts ids;
    for (const std::string& answer : answers.value()) {
        const auto page = nlohmann::json::parse(answer);
        for (const auto& item : page.at("itemList"))
            ids.push_back(item.at("id"));
    }
    return ids;
}

class Capturing : public ModeratorFixture
{
protected:
    /// Loads a page that has the capture scripts. Every API answer is its own path, with 404 for ".../gone".
    void loadPlayground(const std::string& body = {})
    {
        m_site.tamper([body](const site::Request& request, site::Response& response) {
            if (request.path() == "/playground")
                response = {.body = R"(<!DOCTYPE html><script src="/webmssdk.js"></script>)" + body};
            else if (request.path().starts_with("/api/"))
                response = {.status = request.path().ends_with("/gone") ? 404 : 200, .body = request.path()};
        });
        ASSERT_TRUE(load(root + "/playground", false).loaded);
        ASSERT_TRUE(comesToHold("!String(fetch).includes('native code')"));
    }

    /// Runs statements that may `await`, and waits for their end.
    void perform(const std::string& statements)
    {
        holds("window.done = false, (async () => {" + statements + "; window.done = true; })()");
        ASSERT_TRUE(comesToHold("window.done"));
    }

    std::optional<Texts> take(ContentSourceType type)
    {
        Answer<std::optional<Texts>> texts;
        m_moderator->takeCapturedAnswers(type, texts);
        return texts.get();
    }

    std::optional<std::string> takeSourceInfo()
    {
        Answer<std::optional<std::string>> text;
        m_moderator->tryGetJsonWithContentSourceInfo(text);
        return text.get();
    }

    /// Gives up on an attempt soon, and has as many attempts as a loaded machine may need.
    void bePersistent(std::chrono::milliseconds pollTimeout, unsigned attempts = 100)
    {
        WebViewTimings timings = patient;
        timings.attempts = attempts;
        timings.pollTimeout = pollTimeout;
        useTimings(timings);
    }
};

TEST_F(Capturing, AFeedComesPageByPageOnScrolling)
{
    for (const auto transport : {site::Transport::Fetch, site::Transport::XmlHttpRequest}) {
        SCOPED_TRACE(static_cast<int>(transport));
        m_site.change([&](site::World& world) { world.transport = transport; });
        ASSERT_EQ(load(alice).type, HtmlPageType::Content);

        EXPECT_THAT(idsIn(collect()), ElementsAre("107", "106", "105"));
        EXPECT_TRUE(scroll());
        EXPECT_THAT(idsIn(collect()), ElementsAre("104", "103", "102"));
        EXPECT_TRUE(scroll());
        EXPECT_THAT(idsIn(collect()), ElementsAre("101"));
    }
}

TEST_F(Capturing, TheTabsGiveTheirOwnLists)
{
    m_moderator->setCookie(sessionCookie());
    ASSERT_EQ(load(root + "/@me").type, HtmlPageType::Content);

    ASSERT_TRUE(switchTo(AlternativeTab::Liked));
    EXPECT_THAT(idsIn(collect(ContentSourceType::Liked)), ElementsAre("304", "303", "302"));
    EXPECT_TRUE(scroll());
    EXPECT_THAT(idsIn(collect(ContentSourceType::Liked)), ElementsAre("301"));

    ASSERT_TRUE(switchTo(AlternativeTab::Favorites));
    EXPECT_THAT(idsIn(collect(ContentSourceType::Favorites)), ElementsAre("402", "401"));
    EXPECT_THROW(switchTo(AlternativeTab{2}), std::runtime_error);
}

TEST_F(Capturing, AnswersAreRoutedByTheirUrlAndReachThePageUnchanged)
{
    loadPlayground();
    EXPECT_EQ(takeSourceInfo(), "");
    perform(R"js(
        const request = new XMLHttpRequest();
        for (const path of ["/api/post/item_list/gone", "/api/music/item_list/", "/api/user/detail/"])
            await new Promise(resolve => { request.onloadend = resolve; request.open("GET", path); request.send(); });

        const paths = ["/api/challenge/item_list/", "/api/challenge/item_list/gone", "/api/favorite/item_list/",
                       "/api/user/collect/item_list/", "/api/music/detail/", "/api/other/"];
        window.intact = String(await Promise.all(paths.map(async path => (await fetch(path)).text()))) === String(paths);
    )js");

    EXPECT_TRUE(holds("window.intact"));
    EXPECT_EQ(take(ContentSourceType::Music),
              Texts({"/api/post/item_list/gone", "/api/music/item_list/", "/api/challenge/item_list/"}));
    EXPECT_EQ(take(ContentSourceType::Music), Texts());
    EXPECT_EQ(take(ContentSourceType::Liked), Texts{"/api/favorite/item_list/"});
    EXPECT_EQ(take(ContentSourceType::Favorites), Texts{"/api/user/collect/item_list/"});
    EXPECT_EQ(takeSourceInfo(), "/api/music/detail/");
    EXPECT_EQ(takeSourceInfo(), "");

    perform("await fetch('/api/post/item_list/')");
    EXPECT_FALSE(switchTo(AlternativeTab::Liked));
    EXPECT_EQ(take(ContentSourceType::User), Texts());
}

TEST_F(Capturing, OnlyTheFirstMatchingGetInjects)
{
    ASSERT_TRUE(load(root).loaded);
    perform("await fetch('/webmssdk.js', {method: 'POST'}); await fetch('/explore')");
    EXPECT_FALSE(take(ContentSourceType::User));
    EXPECT_FALSE(takeSourceInfo());

    perform("await fetch('/ttwid/check/')");
    ASSERT_TRUE(comesToHold("!String(fetch).includes('native code')"));
    perform("await fetch('/api/post/item_list/?source=alice'); await fetch('/webmssdk.js')");
    EXPECT_THAT(idsIn(take(ContentSourceType::User)), ElementsAre("107", "106", "105"));
}

TEST_F(Capturing, AListThatNeverStartedIsReloadedOnItsTab)
{
    bePersistent(1s);
    m_site.tamper([first = true](const site::Request& request, site::Response& response) mutable {
        if (request.path().starts_with("/api/favorite/") && std::exchange(first, false))
            response.body.clear();
    });
    m_moderator->setCookie(sessionCookie());
    ASSERT_EQ(load(root + "/@me").type, HtmlPageType::Content);
    ASSERT_TRUE(switchTo(AlternativeTab::Liked));

    EXPECT_THAT(idsIn(collect(ContentSourceType::Liked)), ElementsAre("304", "303", "302"));
    EXPECT_GE(m_site.requests("/@me").size(), 2U);
}

TEST_F(Capturing, APageWhoseRendererEndedIsLoadedAgainWithoutWaitingOutThePoll)
{
    // Nothing brings answers to a page that has gone, as one whose renderer the system ended for its memory.
    bePersistent(24h, 2);
    ASSERT_EQ(load(alice).type, HtmlPageType::Content);
    ASSERT_GT(support::killWebRenderers(), 0);

    EXPECT_THAT(idsIn(collect()), ElementsAre("107", "106", "105"));
    EXPECT_EQ(m_site.requests("/@alice").size(), 2U);
}

TEST_F(Capturing, AReloadThatLandsOnAnotherPageGivesNothing)
{
    bePersistent(1s, 2);
    ASSERT_TRUE(load(root + "/explore").loaded);
    m_site.tamper([](const site::Request& request, site::Response& response) {
        if (request.path() == "/explore")
            response = site::redirectTo(alice);
    });
    EXPECT_FALSE(collect());
    EXPECT_EQ(m_site.requests("/@alice").size(), 1U);
}

TEST_F(Capturing, TheRefreshButtonIsPressedInsteadOfReloading)
{
    bePersistent(50ms);
    loadPlayground(R"html(<button class="emuynwa3 css-1-Button-StyledButton ehk74z00"
                                  onclick="this.onclick = null; fetch('/api/post/item_list/')">Refresh</button>)html");
    EXPECT_EQ(collect(), Texts{"/api/post/item_list/"});
    EXPECT_EQ(m_site.requests("/playground").size(), 1U);
}

TEST_F(Capturing, AListUnderWayIsScrolledAgainEvenAtItsBottomAndNeverReloaded)
{
    bePersistent(50ms);
    loadPlayground(R"(<div style="height:3000px"></div><script>onscroll = () => window.scrolled = true</script>)");
    EXPECT_FALSE(scroll());
    ASSERT_TRUE(comesToHold("window.scrolled"));
    holds("onscroll = () => { onscroll = null; fetch('/api/post/item_list/'); }");

    EXPECT_EQ(collect(), Texts{"/api/post/item_list/"});
    EXPECT_EQ(m_site.requests("/playground").size(), 1U);
}

} // namespace
} // namespace corvane::tiktokreceiver
