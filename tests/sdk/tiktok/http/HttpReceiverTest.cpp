#include <corvane/http/context/AsyncContext.h>
#include <corvane/http/requests/AsyncHttpRequestSession.h>
#include <corvane/runtime/AsioContext.h>
#include <corvane/runtime/Controller.h>
#include <corvane/tiktok/http/Core.h>
#include <corvane/tiktok/receiver/PageData.h>

#include <support/Answer.h>
#include <support/CapturedLog.h>
#include <support/site/StandInSite.h>

#include <gmock/gmock.h>

namespace corvane::tiktokhttpreceiver {
namespace {

namespace site = support::site;
using support::Answer;
using testing::ElementsAre;
using testing::IsEmpty;
using testing::SizeIs;

struct ReceivedPost
{
    std::error_code error;
    tiktokutils::PublicationDescription description;
};

struct Hits
{
    std::vector<std::string> names() const
    {
        std::vector<std::string> list;
        for (const SearchResult& hit : results) {
            if (hit.type == SearchResultType::User)
                list.push_back("@" + hit.user.value().user.uniqueId);
            else if (hit.type == SearchResultType::Challenge)
                list.push_back("#" + hit.challenge.value().challenge.title);
            else
                list.push_back(hit.music.value().music.title);
        }
        return list;
    }

    std::error_code error;
    std::vector<SearchResult> results;
};

/// Passes requests on to the real performer, but can hold one back so that a test can act while it is "slow".
class Gate : public http::HttpRequestPerform
{
public:
    explicit Gate(std::shared_ptr<HttpRequestPerform> inner) : m_inner(std::move(inner)) {}

    void holdNextRequest() { m_hold = true; }
    void waitForHeldRequest() const { m_held.get(); }
    void release() const { m_held.get()(); }

    void perform(const http::HttpSimpleRequest& request, http::ResponseHandler handler, bool interrupt) override
    {
        const auto send = [=, this] { m_inner->perform(request, handler, interrupt); };
        m_hold.exchange(false) ? m_held(send) : send();
    }

    void cancel() override { m_inner->cancel(); }

private:
    const std::shared_ptr<HttpRequestPerform> m_inner;
    std::atomic<bool> m_hold = false;
    Answer<std::function<void()>> m_held;
};

class HttpReceiver : public testing::Test
{
protected:
    ~HttpReceiver() override
    {
        m_context->stop();
        m_pool->stop();
    }

    bool applySettings(const std::string& document)
    {
        Answer<bool> applied;
        m_core->applySettings(document, applied);
        return applied.get();
    }

    ReceivedPost fetch(const std::string& url)
    {
        Answer<ReceivedPost> post;
        m_core->getSinglePublcation(url, post);
        return post.get();
    }

    Hits search(const std::string& query)
    {
        Answer<Hits> hits;
        m_core->search(query, hits);
        return hits.get();
    }

    void replaceAnswers(const std::string& pathPart, const site::Response& replacement)
    {
        m_site.tamper([=](const site::Request& request, site::Response& response) {
            if (request.path().find(pathPart) != std::string::npos)
                response = replacement;
        });
    }

    const site::Post m_post = site::makePosts("cat1", 1).front();
    site::StandInSite m_site{{.accounts = {{"cat1", {m_post}}, {"cat2"}, {"dog"}},
                              .hashtags = {{"cats"}, {"catnip"}, {"bobcat"}},
                              .tracks = {{"9", "Cat & Mouse"}}}};
    std::shared_ptr<AsyncContext> m_context = std::make_shared<AsyncContext>();
    std::shared_ptr<AsioContext> m_pool = std::make_shared<AsioContext>();
    std::shared_ptr<Gate> m_gate = std::make_shared<Gate>(AsyncHttpRequestSession::create(m_context, nullptr));
    std::shared_ptr<Core> m_core = Core::create(m_pool, m_gate);
};

constexpr char settingsDocument[] = R"({"tiktok":{"httpreceiver":{"loginRequiredButtonPageKey":"Post 101","userAgents":{
    "default":{"operatingSystemSpecific":{"windows":"anywhere"}},
    "countrySpecific":[{"countryCodes":["US"],"operatingSystemSpecific":{"windows":"for the US"}}]}}}})";

TEST_F(HttpReceiver, AppliesTheSettingsOfTheCountryThatTheServiceReports)
{
    EXPECT_TRUE(applySettings(settingsDocument));

    EXPECT_EQ(fetch(m_post.link()).error, Error::LoginRequired) << "the post's caption is now the log-in marker";
    EXPECT_EQ(m_site.requests("/explore").at(0).header("user-agent"), tiktokreceiver::defaultUserAgent());
    EXPECT_EQ(m_site.requests("/video/").at(0).header("user-agent"), "for the US");
}

TEST_F(HttpReceiver, KeepsItsSettingsWhenNewOnesCannotBeHad)
{
    EXPECT_FALSE(applySettings(""));
    EXPECT_THAT(m_site.requests(), IsEmpty());

    EXPECT_FALSE(applySettings("{"));
    std::string withoutMarker = settingsDocument;
    EXPECT_FALSE(applySettings(withoutMarker.erase(withoutMarker.find("Post 101"), 8)));
    replaceAnswers("/explore", {.status = 503});
    EXPECT_FALSE(applySettings(settingsDocument));

    EXPECT_EQ(m_core->userAgent(), tiktokreceiver::defaultUserAgent());
}

TEST_F(HttpReceiver, TellsWhyAPostCannotBeReceived)
{
    const std::string item = R"("itemStruct":{"id":"101"})";
    const std::pair<site::Response, Error> cases[] = {
        {site::loginWallPage(), Error::LoginRequired},
        {{.status = 404, .body = item}, Error::PostNotFound},
        {{.status = 410, .body = item}, Error::HttpErrorReceived},
        {{.body = item + " and more", .breakAfter = item.size()}, Error::HttpErrorReceived},
        {site::captchaPage(), Error::JsonParseError},
        {{.body = R"("itemStruct":{"id":"101","video":7})"}, Error::JsonParseError},
    };
    for (const auto& [response, error] : cases) {
        replaceAnswers("/video/", response);
        const ReceivedPost post = fetch(m_post.link());
        EXPECT_EQ(post.error, error) << response.body;
        EXPECT_EQ(post.description.id, "") << response.body;
    }
}

TEST_F(HttpReceiver, AnUnreadablePageIsLoggedOnlyInPart)
{
    const support::CapturedLog log;
    replaceAnswers("/video/", {.body = "<html>" + std::string(1'000'000, 'x') + "</html>"});

    EXPECT_EQ(fetch(m_post.link()).error, Error::JsonParseError);
    EXPECT_EQ(log.count("singlePublicationRequest: can't parse"), 1);
    EXPECT_EQ(log.count("</html>"), 0);
    EXPECT_LT(log.text().size(), 100'000);
}

TEST_F(HttpReceiver, AnswersEvenWithoutItsPerformer)
{
    m_gate.reset();

    EXPECT_EQ(fetch(m_post.link()).error, Error::UnexpectedError);
    EXPECT_EQ(search("cat").error, Error::UnexpectedError);
    EXPECT_FALSE(applySettings(settingsDocument));
}

TEST_F(HttpReceiver, ASearchBlendsTheThreeKindsInTurn)
{
    const Hits hits = search("cat");
    EXPECT_FALSE(hits.error);
    EXPECT_THAT(hits.names(), ElementsAre("@cat1", "#cats", "Cat & Mouse", "@cat2", "#catnip", "#bobcat"));

    EXPECT_THAT(search("t & m").names(), ElementsAre("Cat & Mouse"));
    const site::Request request = m_site.requests().back();
    EXPECT_EQ(request.target, "/api/discover/music/?aid=1988&discoverType=1&needItemList=false&keyWord=t%20%26%20m"
                              "&offset=0&count=28&useRecommend=false");
    EXPECT_EQ(request.header("referer"), "https://www.tiktok.com/");
    EXPECT_EQ(request.header("accept"), "application/json, text/plain, */*");
}

TEST_F(HttpReceiver, ASearchSurvivesOneFailingKind)
{
    replaceAnswers("/user/", {.status = 500});
    Hits hits = search("cat");
    EXPECT_EQ(hits.error, Error::HttpErrorReceived);
    EXPECT_THAT(hits.names(), ElementsAre("#cats", "Cat & Mouse", "#catnip", "#bobcat"));

    replaceAnswers("/challenge/", {.body = "{}"});
    hits = search("cat");
    EXPECT_EQ(hits.error, Error::JsonParseError);
    EXPECT_THAT(hits.names(), ElementsAre("@cat1", "Cat & Mouse", "@cat2"));

    m_site.tamper({});
    EXPECT_FALSE(search("cat").error);
}

TEST_F(HttpReceiver, SearchesWaitTheirTurnAndStopOneByOneWhilePostsPassThem)
{
    Answer<Hits> running, waiting, last;
    m_gate->holdNextRequest();
    const auto runningSearch = m_core->search("running", running);
    const auto waitingSearch = m_core->search("waiting", waiting);
    m_core->search("throwing", [](auto&&...) { throw std::logic_error("a faulty caller"); });
    m_core->search("dog", last);
    m_gate->waitForHeldRequest();

    EXPECT_EQ(fetch(m_post.shortLink()).description.id, m_post.id);
    EXPECT_THAT(m_site.requests("/discover/"), IsEmpty());

    runningSearch->stop();
    waitingSearch->stop();
    m_gate->release();

    EXPECT_THAT(last.get().names(), ElementsAre("@dog"));
    EXPECT_EQ(running.get().error, Error::ProcessCancelled);
    EXPECT_EQ(waiting.get().error, Error::ProcessCancelled);
    EXPECT_THAT(m_site.requests("keyWord=running"), SizeIs(1));
    EXPECT_THAT(m_site.requests("keyWord=waiting"), IsEmpty());
}

TEST_F(HttpReceiver, ManyThreadsMayAskAtOnce)
{
    std::vector<std::jthread> callers;
    for (int i = 0; i < 4; ++i) {
        callers.emplace_back([this] { EXPECT_THAT(search("cat").results, SizeIs(6)); });
        callers.emplace_back([this] { EXPECT_EQ(fetch(m_post.link()).description.id, m_post.id); });
    }
    std::string document = settingsDocument;
    EXPECT_TRUE(applySettings(document.replace(document.find("Post 101"), 8, "no such text")));
}

} // namespace
} // namespace corvane::tiktokhttpreceiver
