#include "ReceiverFixture.h"

#include <support/CapturedLog.h>

#include <boost/algorithm/string/replace.hpp>

namespace corvane::tiktokreceiver {
namespace {

using enum ContentSourceType;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::SizeIs;

constexpr char avatarId[] = "abc1";
constexpr char listApi[] = "/item_list/";

class Feed : public ReceiverFixture
{
protected:
    /// For tests in which the page never grows, so that every wait for that runs out.
    static WebViewTimings hasty(unsigned attempts)
    {
        WebViewTimings timings = patient;
        timings.pollTimeout = 200ms;
        timings.attempts = attempts;
        return timings;
    }

    void putFirstPageIntoHtml()
    {
        m_site.change([](site::World& world) { world.firstPageInHtml = true; });
    }

    void replaceText(const std::string& target, const std::string& from, const std::string& to)
    {
        tamper(target, [=](site::Response& response) { boost::replace_all(response.body, from, to); });
    }

    void waitForRequest(const std::string& text)
    {
        ASSERT_TRUE(support::waitUntil([&] { return !m_site.requests(text).empty(); })) << text;
    }
};

TEST_F(Feed, AnAccountYieldsItsAvatarAndEveryPostOnce)
{
    start();
    Ids expected = idsOf(m_alice.posts);
    expected.insert(expected.begin(), avatarId);

    for (const auto transport : {site::Transport::Fetch, site::Transport::XmlHttpRequest}) {
        m_site.change([=](site::World& world) { world.transport = transport; });
        const auto source = open(User, "alice");
        EXPECT_EQ(source->sourceTitle(), "alice");
        EXPECT_EQ(source->receivingState(), true);
        EXPECT_EQ(readAll(*source), expected);
    }

    const auto isStartPage = [](const site::Request& request) { return request.target == "/"; };
    EXPECT_EQ(std::ranges::count_if(m_site.requests(), isStartPage), 1);
}

TEST_F(Feed, HashtagsAndTracksYieldEveryPostWithTheWebViewsCookies)
{
    start();
    EXPECT_EQ(readAll(*open(Challenge, "cats")), idsOf(m_cats.posts));

    const auto track = open(Music, "My Song", "9");
    EXPECT_EQ(track->sourceName(), "9");
    const Pack first = nextPack(*track);
    EXPECT_THAT(first.ids(), ElementsAre("606", "605", "604"));
    EXPECT_THAT(readAll(*track), ElementsAre("603", "602", "601"));

    const auto element = first.publications.at(0).createDownloadElement(DownloadEntityType::Original, "path", 0, {});
    EXPECT_THAT(element.cookies, ElementsAre(testing::Pair("tt_chain_token", "t")));
}

TEST_F(Feed, ATrackIsFoundByItsIdWhateverItsTitleHolds)
{
    start();
    // A NUL, a line end, ESC, DEL and a C1 control, none of which a page's address holds.
    const std::string title = std::string("My\0Song\r\n\x1b\x7f\xC2\x85", 13) + "end";
    EXPECT_THAT(readAll(*open(Music, title, "9")), ElementsAre("606", "605", "604", "603", "602", "601"));
    std::vector<std::string> pages;
    for (const site::Request& request : m_site.requests("/music/"))
        if (request.target.starts_with("/music/"))
            pages.push_back(request.target);
    EXPECT_THAT(pages, ElementsAre("/music/My-Song-----end-9"));
}

TEST_F(Feed, AFirstPackInTheHtmlComesWithTheAvatarLast)
{
    start();
    putFirstPageIntoHtml();
    const auto source = open(User, "alice");

    const Pack first = nextPack(*source);
    ASSERT_THAT(first.ids(), ElementsAre("107", "106", "105", avatarId));
    const Publication& avatar = first.publications.back();
    EXPECT_EQ(avatar.type(), PublicationType::Avatar);
    EXPECT_EQ(avatar.authorName(), "alice");
    EXPECT_THAT(avatar.createDownloadElement(DownloadEntityType::Original, "path", 0, {}).url,
                testing::EndsWith(m_alice.avatarPath("l")));
    EXPECT_THAT(readAll(*source), ElementsAre("104", "103", "102", "101"));
}

TEST_F(Feed, AMissingOrDefaultAvatarIsNoPublication)
{
    start();
    putFirstPageIntoHtml();
    const std::pair<const char*, const char*> edits[] = {{R"("avatar)", R"("x)"},
                                                         {"/av/alice/", "/musically-maliva-obj/1594805258216454/"}};
    for (const auto& [from, to] : edits) {
        replaceText("/@alice", from, to);
        EXPECT_THAT(nextPack(*open(User, "alice")).ids(), ElementsAre("107", "106", "105")) << to;
    }
}

TEST_F(Feed, TheLastPackCountsEvenIfThePageDoesNotGrow)
{
    start(hasty(300));
    putFirstPageIntoHtml();
    replaceText("/tag/cats", R"("beforeend", '<div style="height:3000px">)", R"("beforeend", '<div>)");

    EXPECT_EQ(readAll(*open(Challenge, "cats")), idsOf(m_cats.posts));
}

TEST_F(Feed, APageThatNeitherGrowsNorAnswersCannotBeScrolled)
{
    start(hasty(2));
    putFirstPageIntoHtml();
    replaceAnswers(listApi, {.status = 500});
    const auto source = open(Challenge, "cats");

    EXPECT_FALSE(nextPack(*source).error);
    EXPECT_EQ(nextPack(*source).error, Error::CantScrollPage);
}

TEST_F(Feed, APrivateAccountIsKnownToBeClosedAndGivesNoPosts)
{
    start(hasty(1));
    m_site.change([](site::World& world) { world.accounts[0].isPrivate = true; });
    const auto source = open(User, "alice");
    EXPECT_EQ(source->receivingState(), false);

    const Pack pack = nextPack(*source);
    EXPECT_EQ(pack.error, Error::CantReceivePublications);
    EXPECT_THAT(pack.ids(), ElementsAre(avatarId));
}

// A list whose cursor stays put has given all that can be reached: it ends as a whole list with the posts of its last
// page, and a warning.
TEST_F(Feed, AStuckCursorEndsTheListAfterThreeScrollsWithoutAnError)
{
    const support::CapturedLog log;
    start();
    replaceText(listApi, R"("cursor":"6")", R"("cursor":"3")");
    const auto source = open(User, "alice");
    ASSERT_FALSE(nextPack(*source).error);

    const Pack stuck = nextPack(*source);
    EXPECT_FALSE(stuck.error);
    EXPECT_THAT(stuck.ids(), ElementsAre("104", "103", "102"));
    EXPECT_FALSE(source->hasMorePublications());
    EXPECT_THAT(m_site.requests("cursor=3"), SizeIs(3));
    EXPECT_THAT(log.text(), HasSubstr("is taken as ended: its cursor stayed the same 3 times"));
}

TEST_F(Feed, ACursorThatMovesOnARetryLosesNothing)
{
    start();
    tamper("cursor=3", [stuck = true](site::Response& response) mutable {
        if (std::exchange(stuck, false))
            boost::replace_all(response.body, R"("cursor":"6")", R"("cursor":"3")");
    });

    EXPECT_THAT(readAll(*open(User, "alice")), ElementsAre(avatarId, "107", "106", "105", "104", "103", "102", "101"));
}

TEST_F(Feed, ABrokenAnswerFailsItsWholePack)
{
    start();
    for (const char* answer :
         {R"({"itemList":[{"id":"1"}],"cursor":"3","hasM)", R"({"itemList":7,"cursor":"3","hasMore":true})"}) {
        replaceAnswers(listApi, {.body = answer});
        const auto source = open(Challenge, "cats");
        const Pack pack = nextPack(*source);
        EXPECT_EQ(pack.error, Error::CantParseJson) << answer;
        EXPECT_THAT(pack.publications, IsEmpty()) << answer;
        EXPECT_FALSE(source->hasMorePublications()) << answer;
    }
}

TEST_F(Feed, PagingOfAnUnexpectedKindEndsTheListAfterThePostsOfItsPage)
{
    const support::CapturedLog log;
    start();
    const std::pair<const char*, const char*> oddities[] = {
        {R"("hasMore":true)", R"("hasMore":"false")"},
        {R"("hasMore":true)", R"("hasMore":"true")"},
        {R"("hasMore":true)", R"("hasMore":1)"},
        {R"("hasMore":true,)", ""},
        {R"("cursor":"3")", R"("cursor":18446744073709551616)"},
        {R"("cursor":"3")", R"("cursor":-3)"},
        {R"("cursor":"3")", R"("cursor":null)"},
        {R"("cursor":"3")", R"("cursor":"")"},
        {R"("cursor":"3",)", ""},
    };
    for (const auto& [from, to] : oddities) {
        SCOPED_TRACE(to);
        m_site.tamper({});
        replaceText(listApi, from, to);
        const auto source = open(Challenge, "cats");
        const Pack pack = nextPack(*source);
        EXPECT_FALSE(pack.error);
        EXPECT_THAT(pack.ids(), ElementsAre("504", "503", "502"));
        EXPECT_FALSE(source->hasMorePublications());
        EXPECT_THAT(log.text(), HasSubstr("ends here, as its paging is of an unexpected kind"));
    }

    // A null says that nothing follows, which is no oddity.
    {
        m_site.tamper({});
        replaceText(listApi, R"("hasMore":true)", R"("hasMore":null)");
        const std::size_t oddities = log.count("unexpected kind");
        const auto source = open(Challenge, "cats");
        EXPECT_THAT(nextPack(*source).ids(), ElementsAre("504", "503", "502"));
        EXPECT_FALSE(source->hasMorePublications());
        EXPECT_EQ(log.count("unexpected kind"), oddities);
    }

    // A cursor that is a number in range, or a text of any length, is as good as the site's own.
    for (const char* cursor : {R"("cursor":3)", R"("cursor":"184467440737095516160000")"}) {
        SCOPED_TRACE(cursor);
        m_site.tamper({});
        replaceText(listApi, R"("cursor":"3")", cursor);
        const auto source = open(Challenge, "cats");
        EXPECT_THAT(nextPack(*source).ids(), ElementsAre("504", "503", "502"));
        EXPECT_TRUE(source->hasMorePublications());
    }
}

TEST_F(Feed, APostThatCannotBeReadIsLeftOutAndCountedAndTheListGoesOn)
{
    start();
    // A date that is no number, a member of the wrong type, a photo post without its photos.
    const std::pair<const char*, const char*> faults[] = {
        {"createTime", R"("bad")"}, {"video", "7"}, {"imagePost", "{}"}};
    // One post of the second pack, which the page's script asks for, and one of the first, which comes in the HTML.
    const std::pair<std::size_t, bool> places[] = {{4, false}, {1, true}};
    for (const auto& [member, value] : faults) {
        for (const auto& [index, inHtml] : places) {
            m_site.change([&](site::World& world) {
                world.firstPageInHtml = inHtml;
                world.accounts[0].posts = m_alice.posts;
                world.accounts[0].posts[index].recordOverrides = {{member, value}};
            });
            Ids expected = idsOf(m_alice.posts);
            expected.erase(expected.begin() + static_cast<std::ptrdiff_t>(index));
            const auto source = open(User, "alice");

            Ids read = readAll(*source);
            std::erase(read, avatarId);
            EXPECT_EQ(read, expected) << member << inHtml;
            EXPECT_EQ(source->takeUnreadablePublications(), 1u) << member << inHtml;
            EXPECT_EQ(source->takeUnreadablePublications(), 0u) << member << inHtml;
        }
    }
}

TEST_F(Feed, ALookupTellsWhyItFailedAndCanBeRepeated)
{
    start();
    replaceAnswers("www.tiktok.com/", site::captchaPage());
    EXPECT_EQ(lookUp(User, "alice").error, Error::CantLoadStartupPage);
    EXPECT_THAT(m_site.requests("/following"), SizeIs(1));

    const std::pair<site::Response, Error> pages[] = {
        {site::captchaPage(), Error::CantReceiveContentSource},
        {site::loginWallPage(), Error::CantReceiveContentSource},
        {site::redirectTo("/explore"), Error::CantReceiveContentSource},
        {{.status = 500, .body = "broken"}, Error::CantReceiveContentSource},
        {{.status = 404, .body = "Not found"}, Error::ContentSourceNotFound},
        {{.status = 410}, Error::ContentSourceNotFound},
    };
    for (const auto& [page, expected] : pages) {
        replaceAnswers("/@alice", page);
        const auto [error, source] = lookUp(User, "alice");
        EXPECT_EQ(error, expected) << page.status << page.body;
        EXPECT_FALSE(source);
    }

    // The service's word that nothing is there is taken at once, with no second asking.
    m_site.tamper({});
    m_site.forgetRequests();
    for (const auto& [type, name] : {std::pair{User, "nobody"}, {Challenge, "nothing"}})
        EXPECT_EQ(lookUp(type, name).error, Error::ContentSourceNotFound) << name;
    EXPECT_EQ(lookUp(Music, "No Song", "999").error, Error::ContentSourceNotFound);
    EXPECT_THAT(m_site.requests("/@nobody"), SizeIs(1));

    replaceText("/@alice", "userInfo", "renamed");
    EXPECT_EQ(lookUp(User, "alice").error, Error::CantParseJson);
    EXPECT_THROW(lookUp(Undefined, "alice"), std::runtime_error);

    m_site.tamper({});
    EXPECT_FALSE(lookUp(User, "alice").error);
}

TEST_F(Feed, ADescriptionThatThePageFetchesIsIntercepted)
{
    start();
    // The picture holds the load back until the page has had its answer.
    const std::string script = R"(<img src="/held"><script>
        (function ask() {
            if (String(window.fetch).includes("[native code]"))
                return setTimeout(ask, 10);
            fetch("/api/challenge/detail/").then(() => document.querySelector("img").src = "data:,");
        })();</script></body>)";
    m_site.tamper([&](const site::Request& request, site::Response& response) {
        if (request.path() == "/api/challenge/detail/") {
            response = {.body = R"({"challengeInfo":{"challenge":{"id":"77","title":"cats"}}})"};
        } else if (request.path() == "/held") {
            response = {.body = "never", .contentType = "image/png", .breakAfter = 0, .breakKind = site::Break::Stall};
        } else if (request.path() == "/tag/cats") {
            boost::replace_all(response.body, "challengeInfo", "renamed");
            boost::replace_all(response.body, "</body>", script);
        }
    });

    const auto source = open(Challenge, "cats");
    EXPECT_EQ(source->sourceName(), "77");
    EXPECT_EQ(readAll(*source), idsOf(m_cats.posts));
}

TEST_F(Feed, RemoteSettingsReachTheParserAndTheWebView)
{
    start(patient, R"({"tiktok":{
        "httpreceiver":{"loginRequiredButtonPageKey":"marker",
            "userAgents":{"default":{"operatingSystemSpecific":{"windows":"Remote/1.0"}},"countrySpecific":[]}},
        "JsonParserSettings":{"AccountJsonPaths":[[]],"PublicationsJsonPaths":[["itemListV2"]],
            "PublicationsReceivingStatusJsonPaths":[[]],
            "ContentSourceJsonPaths":{"user":[[]],"challenge":[["tagInfo"]],"music":[[]]}}}})");
    tamper("www.tiktok.com/", [](site::Response& response) {
        boost::replace_all(response.body, "challengeInfo", "tagInfo");
        boost::replace_all(response.body, "itemList", "itemListV2");
    });

    EXPECT_EQ(readAll(*open(Challenge, "cats")), idsOf(m_cats.posts));
    EXPECT_EQ(m_site.requests("/tag/cats").at(0).header("user-agent"), "Remote/1.0");
}

TEST_F(Feed, AnEarlierSourceNeitherReadsNorClosesTheNextOnesPage)
{
    start();
    auto earlier = open(Music, "My Song", "9");
    const auto later = open(Challenge, "cats");

    const Pack stolen = nextPack(*earlier);
    EXPECT_EQ(stolen.error, Error::CantReceivePublications);
    EXPECT_THAT(stolen.publications, IsEmpty());

    const std::weak_ptr<ContentSource> gone = std::exchange(earlier, {});
    ASSERT_TRUE(support::waitUntil([&] { return gone.expired(); }));
    EXPECT_EQ(readAll(*later), idsOf(m_cats.posts));
}

TEST_F(Feed, AStopEndsWhateverIsAwaited)
{
    start();
    const site::Response endless{.body = "never", .breakAfter = 0, .breakKind = site::Break::Stall};

    for (const char* page : {"www.tiktok.com/", "/@alice"}) {
        replaceAnswers(page, endless);
        Answer<FoundSource> found;
        m_core->getContentSource(User, "alice", {}, m_controller, found);
        waitForRequest(page);
        std::exchange(m_controller, {}).stop();
        EXPECT_EQ(found.get().error, Error::Cancelled) << page;
    }

    for (const char* list : {"cursor=0", "cursor=3"}) {
        m_site.forgetRequests();
        replaceAnswers(list, endless);
        const auto source = open(User, "alice");
        if (list == std::string("cursor=3")) {
            ASSERT_FALSE(nextPack(*source).error);
        }

        Answer<Pack> pack;
        source->receiveNextPublicationsPack(m_controller, pack);
        waitForRequest(list);
        std::exchange(m_controller, {}).stop();
        EXPECT_EQ(pack.get().error, Error::Cancelled) << list;
        EXPECT_THAT(pack.get().publications, IsEmpty()) << list;
    }
}

TEST_F(Feed, AShutdownDoesNotSitOutTheWaitAfterACaptcha)
{
    WebViewTimings timings = patient;
    timings.captchaDelay = 24h;
    start(timings);
    replaceAnswers("/@alice", site::captchaPage());

    Answer<FoundSource> found;
    m_core->getContentSource(User, "alice", {}, m_controller, found);
    waitForRequest("/@alice");
    shutDown();

    EXPECT_TRUE(!found.hasCome() || found.get().error);
}

} // namespace
} // namespace corvane::tiktokreceiver
