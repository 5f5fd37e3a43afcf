#include "RequestsTest.h"

#include <corvane/http/context/AsyncContext.h>
#include <corvane/http/requests/AsioHttpRequestPerform.h>
#include <corvane/http/requests/AsyncHttpRequestSession.h>
#include <corvane/http/requests/HttpDownloaderHelperAsync.h>
#include <corvane/http/requests/SpawnRequestsPerform.h>
#include <corvane/http/requests/SyncHttpRequest.h>
#include <corvane/runtime/AsioContext.h>

#include <boost/asio/spawn.hpp>

#include <latch>

using namespace corvane;
using namespace corvane::http;
using boost::system::error_code;
namespace errc = boost::system::errc;
namespace asio = boost::asio;

namespace {

void cutTlsBody(support::PeerConnection& connection)
{
    connection.startTls(support::makeCertificate());
    connection.readRequest();
    connection.write("HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\nstart");
}

class PerformersTest : public RequestsTest
{
protected:
    std::shared_ptr<HttpRequestPerform> makePerformer(const RedirectHandler& onRedirect = {})
    {
        return context.factory()->createRequestPerform(context, onRedirect, false);
    }

    HttpSimpleResponse fetch(HttpRequestPerform& performer, const HttpSimpleRequest& request, bool headersOnly = false)
    {
        performer.perform(request, responses, headersOnly);
        return responses.next();
    }

    std::pair<bool, HttpSimpleResponse> fetchWithHelper(HttpDownloaderHelperAsync& helper, const std::string& url)
    {
        const support::Inbox<bool> flags;
        helper.perform([flags](auto, bool delivered) { flags(delivered); }, url, false);
        const bool delivered = flags.next();
        return {delivered, helper.response()};
    }
};

TEST_F(PerformersTest, EveryOutcomeArrivesInTheResponse)
{
    const support::ScriptedPeer cutting(cutTlsBody);
    struct Case
    {
        std::string url;
        error_code error;
        std::string body;
        bool headersOnly = false;
    };
    const Case cases[] = {
        {"https://one.test/ok", {}, "fine"},
        {"http://one.test/204", makeStatusError(204)},
        {"http://one.test/404", makeStatusError(404), "not here"},
        {"http://one.test/522", makeStatusError(522), "odd"},
        {"http://one.test/ok", {}, "", true},
        {"http://one.test/404", makeStatusError(404), "", true},
        {refusingUrl, asio::error::connection_refused},
        {refusingUrl, asio::error::connection_refused, "", true},
        {"no url", make_error_code(errc::invalid_argument)},
    };
    const auto performer = makePerformer();
    for (const Case& expected : cases) {
        SCOPED_TRACE(expected.url);
        const HttpSimpleResponse response = fetch(*performer, {expected.url}, expected.headersOnly);
        EXPECT_EQ(response.error, expected.error);
        EXPECT_EQ(response.openError, isStatusError(expected.error) ? std::optional(expected.error) : std::nullopt);
        EXPECT_EQ(response.body, expected.body);
        EXPECT_EQ(response.url, expected.url);
    }
    EXPECT_EQ(fetch(*performer, {urlOf(cutting, "https")}).error, asio::ssl::error::stream_truncated);
    EXPECT_EQ(fetch(*performer, {.url = "http://one.test/ok", .headers = {{"Upgrade", "x"}}}).error,
              errc::invalid_argument);
}

TEST_F(PerformersTest, SendsTheRequestOverTheDefaults)
{
    const support::Inbox<support::PeerRequest> requests;
    const support::ScriptedPeer peer([=](support::PeerConnection& connection) {
        requests(connection.readRequest());
        connection.write("HTTP/1.1 200 OK\r\nSet-Cookie: a=1\r\nSet-Cookie: b=2\r\n\r\nuntil the end");
    });
    context.headers().set("Cookie", "base=0");

    const HttpSimpleResponse response =
        fetch(*makePerformer(),
              {urlOf(peer), {{"own", "1"}}, {{"USER-AGENT", "own"}}, boost::beast::http::verb::post, "data"});

    const support::PeerRequest request = requests.next();
    EXPECT_EQ(request.method + ' ' + request.body, "POST data");
    EXPECT_EQ(request.header("user-agent"), "own");
    EXPECT_EQ(request.header("cookie"), "base=0; own=1");
    EXPECT_EQ(response.body, "until the end");
    EXPECT_EQ(response.cookies, (HttpCookies{{"a", "1"}, {"b", "2"}}));
}

TEST_F(PerformersTest, RefusesAnOverlappingRequestAndCancelsTheRunningOne)
{
    const support::ScriptedPeer stalling([](support::PeerConnection& connection) { connection.stall(); });
    const auto performer = makePerformer();
    performer->cancel();
    performer->perform({urlOf(stalling)}, responses, false);
    EXPECT_EQ(fetch(*performer, {"http://one.test/ok"}).error, errc::operation_in_progress);

    performer->cancel();
    EXPECT_EQ(responses.next().error, asio::error::operation_aborted);
    EXPECT_EQ(fetch(*performer, {"http://one.test/ok"}).body, "fine");
}

TEST_F(PerformersTest, ARefusedRedirectIsTheFinalResponse)
{
    const auto performer = makePerformer([](auto&, auto& headers) { return !headers.contains("location"); });
    const HttpSimpleResponse response = fetch(*performer, {"https://one.test/hop"});
    EXPECT_EQ(response.error, makeStatusError(302));
    EXPECT_EQ(response.url, "https://one.test/hop");
}

TEST_F(PerformersTest, CookiesStayWithTheHostThatSetThem)
{
    const auto asyncContext = std::make_shared<AsyncContext>();
    const auto session = AsyncHttpRequestSession::create(asyncContext, emulator);
    const auto helper = HttpDownloaderHelperAsync::create(context);
    const std::function<std::string(const std::string&)> fetchers[] = {
        [&](const std::string& url) { return fetch(*session, {url}).body; },
        [&](const std::string& url) { return fetchWithHelper(*helper, url).second.body; },
        [&](const std::string& url) {
            SyncHttpRequest request(context);
            request.perform(url);
            return request.body();
        },
    };
    for (const auto& bodyOf : fetchers) {
        emulator->clearCookies();
        bodyOf("https://one.test/dead-end");
        EXPECT_EQ(bodyOf("https://one.test/hop"), "");
        EXPECT_EQ(emulator->requestCookies("https://one.test/"), (HttpCookies{{"dead", "1"}, {"hop", "1"}}));
        EXPECT_EQ(bodyOf("https://two.test/cookies"), "set=1");
    }
    asyncContext->stop();
}

TEST_F(PerformersTest, OverlappingRequestsOfOneSessionKeepTheirOwnBodies)
{
    const std::string large = support::randomBytes(200'000);
    std::latch mayFinish(1);
    const support::ScriptedPeer slow([&](support::PeerConnection& connection) {
        connection.readRequest();
        connection.write("HTTP/1.1 200 OK\r\n\r\n" + large);
        mayFinish.wait();
        connection.write("end");
    });
    const auto asyncContext = std::make_shared<AsyncContext>();
    auto session = AsyncHttpRequestSession::create(asyncContext, nullptr);

    session->perform({urlOf(slow)}, responses, false);
    EXPECT_EQ(fetch(*session, {"http://one.test/ok"}).body, "fine");
    session.reset();
    mayFinish.count_down();
    EXPECT_TRUE(responses.next().body == large + "end");
    asyncContext->stop();
    EXPECT_TRUE(responses.takeAll().empty());
}

TEST_F(PerformersTest, ACancelEndsEveryRunningRequestOfASessionAndTheNextOneRuns)
{
    const support::ScriptedPeer stalling([](support::PeerConnection& connection) { connection.stall(); });
    const auto asyncContext = std::make_shared<AsyncContext>();
    const auto session = AsyncHttpRequestSession::create(asyncContext, nullptr);
    session->cancel(); // Nothing runs yet.

    session->perform({urlOf(stalling)}, responses, false);
    session->perform({urlOf(stalling)}, responses, false);
    session->cancel();
    EXPECT_EQ(responses.next().error, asio::error::operation_aborted);
    EXPECT_EQ(responses.next().error, asio::error::operation_aborted);
    EXPECT_EQ(fetch(*session, {"http://one.test/ok"}).body, "fine");
    asyncContext->stop();
}

TEST_F(PerformersTest, TheAsioPerformerAnswersEvenAfterItsPoolsHaveGone)
{
    emulator->processResponse("http://one.test/", {{"Set-Cookie", "kept=1"}, {"Set-Cookie", "held=1"}});
    auto asioContext = std::make_shared<AsioContext>(AsioContext::Settings(1));
    const auto performer = AsioHttpRequestPerform::create(asioContext, context, false);

    EXPECT_EQ(fetch(*performer, {"http://one.test/set", {{"kept", "2"}, {"held", ""}}}).body, "kept=2");
    EXPECT_TRUE(emulator->requestCookies("http://one.test/").contains("set"));
    asioContext->stop();
    EXPECT_EQ(fetch(*performer, {"http://one.test/ok"}).body, "fine");
    asioContext.reset();
    EXPECT_EQ(fetch(*performer, {"http://one.test/ok"}).body, "fine");
}

TEST_F(PerformersTest, TheHelperTellsAnErrorPageFromAFailedTransfer)
{
    const support::ScriptedPeer cutting(cutTlsBody);
    const auto helper = HttpDownloaderHelperAsync::create(context);
    EXPECT_FALSE(fetchWithHelper(*helper, refusingUrl).first);
    EXPECT_FALSE(fetchWithHelper(*helper, urlOf(cutting, "https")).first);

    EXPECT_TRUE(fetchWithHelper(*helper, "http://one.test/404").first);
    EXPECT_EQ(helper->openResult(), makeStatusError(404));
    EXPECT_EQ(helper->body(), "not here");
    EXPECT_EQ(fetchWithHelper(*helper, "https://one.test/hop").second.url, "https://one.test/hop");
}

TEST_F(PerformersTest, ASynchronousRequestSucceedsOnlyWithTheWholeBody)
{
    const std::string text(100'000, 't');
    nginx.put("/packed", text);
    SyncHttpRequest request(context);
    EXPECT_TRUE(request.perform("https://one.test/packed", HttpHeaders{{"Accept-Encoding", "gzip"}}));
    EXPECT_EQ(request.responseHeaders().value("Content-Encoding"), "gzip");
    EXPECT_TRUE(request.body() == text);
    EXPECT_TRUE(request.perform("https://one.test/ok", SyncHttpRequest::Method::head));
    EXPECT_EQ(request.body(), "");

    const support::ScriptedPeer cutting(cutTlsBody);
    const support::ScriptedPeer hangingUp([](support::PeerConnection& connection) { connection.readSome(); });
    for (const std::string& url : {urlOf(cutting, "https"), urlOf(hangingUp, "https"), std::string("no url")})
        EXPECT_FALSE(request.perform(url)) << url;

    EXPECT_FALSE(request.perform("http://one.test/404"));
    EXPECT_EQ(request.body(), "");
    request.setFinishOnError(false);
    EXPECT_FALSE(request.perform("http://one.test/404"));
    EXPECT_EQ(request.errorCode(), makeStatusError(404));
    EXPECT_EQ(request.body(), "not here");

    context.settings()->setProxy({ProxyType::Socks5, "127.0.0.1", std::to_string(hangingUp.port())});
    EXPECT_FALSE(request.perform("http://one.test/ok"));
}

TEST_F(PerformersTest, FailoverTakesTheFirstUrlThatAnswersInEveryKindOfRun)
{
    const auto asioContext = std::make_shared<AsioContext>(AsioContext::Settings(1));
    SpawnRequestsPerform failover(context, support::patience);
    const std::function<bool()> runs[] = {
        [&] { return failover.performSync(); },
        [&] {
            bool result = false;
            asio::io_context eventLoop;
            const auto body = [&](asio::yield_context yield) { result = failover.performAsync(asioContext, yield); };
            asio::spawn(asio::any_io_executor(eventLoop.get_executor()), body, [](std::exception_ptr) {});
            eventLoop.run();
            return result;
        },
        [&] {
            const support::Inbox<bool> results;
            failover.performWithCallback([&failover, results](const auto&) { results(failover.succeeded()); });
            return results.next();
        },
    };
    for (const auto& run : runs) {
        failover.setUrls({refusingUrl, "http://one.test/404", "http://one.test/ok", "http://one.test/agent"});
        for (int repeat = 0; repeat < 2; ++repeat) {
            EXPECT_TRUE(run());
            EXPECT_EQ(failover.lastBody(), "fine");
        }
        failover.setUrls({"http://one.test/404"});
        EXPECT_FALSE(run());
        failover.setUrls({});
        EXPECT_FALSE(run());
        EXPECT_EQ(failover.lastBody(), "");
    }
    asioContext->stop();
}

TEST(RequestDumpTest, ShowsNoSecret)
{
    testing::internal::CaptureStdout();
    AsyncHttpRequestPerform::dumpRequest({"http://one.test/", {{"sid", "secret"}}, {{"Authorization", "secret"}}});
    AsyncHttpRequestPerform::dumpResponse({.headers = {{"Set-Cookie", "secret"}}, .body = std::string(1500, 'b')});
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "REQUEST: GET\nhttp://one.test/\nCookie:sid=***\nAuthorization: ***\nCONTENT: \n\n"
              "RESPONSE: ()\nCODE: system:0\nSet-Cookie: ***\nCONTENT: " +
                  std::string(1000, 'b') + "\n\n");
}

} // namespace
