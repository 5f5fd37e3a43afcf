#include "RequestsTest.h"

#include <corvane/http/requests/HttpRequestsPool.h>
#include <corvane/http/requests/SyncHttpRequest.h>
#include <corvane/http/text/HttpError.h>

#include <future>

#include <latch>

using namespace corvane::http;
using namespace std::chrono_literals;
namespace errc = boost::system::errc;

namespace {

using RequestsPoolTest = RequestsTest;

/// Takes requests and never answers them, not even when they are canceled.
struct DeafPerformer : HttpRequestPerform
{
    void perform(const HttpSimpleRequest&, ResponseHandler, bool) override {}
    void cancel() override {}
};

TEST_F(RequestsPoolTest, AnswersOnTheHttpThreadAndStoresCookiesButAddsNone)
{
    const auto pool = HttpRequestsPool::create(context, 1);
    const auto onHttpThread = [this](HttpSimpleResponse response) {
        EXPECT_TRUE(httpThread.get_executor().running_in_this_thread());
        responses(std::move(response));
    };
    pool->perform({"http://one.test/set"}, true, nullptr);
    pool->perform({"http://one.test/cookies"}, true, onHttpThread);
    pool->perform({"http://one.test/agent"}, true, onHttpThread);

    EXPECT_EQ(responses.next().body, "");
    EXPECT_EQ(responses.next().body, "default");
    EXPECT_EQ(emulator->requestCookies("http://one.test/"), (HttpCookies{{"set", "1"}}));

    pool->stop();
    pool->perform({"http://one.test/ok"}, true, onHttpThread);
    pool->perform({"http://one.test/ok"}, false, nullptr);
    EXPECT_EQ(responses.next().error, errc::operation_canceled);
}

TEST_F(RequestsPoolTest, HoldsTheLimitExceptForSynchronousRequestsAndAnswersAllAtStop)
{
    const support::ScriptedPeer holding([](support::PeerConnection& connection) { connection.stall(); });
    const auto pool = HttpRequestsPool::create(context, 20, support::patience);
    for (int number = 0; number < 25; ++number)
        pool->perform({urlOf(holding)}, true, responses);
    ASSERT_TRUE(support::waitUntil([&] { return holding.connectionCount() >= 20; }));

    std::string body;
    pool->perform({"http://one.test/ok"}, false, [&](const HttpSimpleResponse& response) { body = response.body; });
    EXPECT_EQ(body, "fine");
    EXPECT_EQ(holding.connectionCount(), 20);

    std::thread blocked([&] { pool->performSync({urlOf(holding)}, responses); });
    EXPECT_TRUE(support::waitUntil([&] { return holding.connectionCount() == 21; }));
    pool->stop();
    blocked.join();
    httpThread.join();

    const auto answers = responses.takeAll();
    EXPECT_EQ(answers.size(), 26u);
    for (const HttpSimpleResponse& answer : answers)
        EXPECT_EQ(answer.error, errc::operation_canceled);
}

TEST_F(RequestsPoolTest, AnAnswerWithoutEndStopsAtItsSizeLimitOrItsDeadline)
{
    // One sends as fast as it is taken, the other a byte at a time, always within the read time-out.
    const auto flood = [](support::PeerConnection& connection) {
        connection.readRequest();
        connection.write("HTTP/1.1 200 OK\r\n\r\n");
        for (const std::string block(65'536, '{');;)
            connection.write(block);
    };
    const auto trickle = [](support::PeerConnection& connection) {
        connection.readRequest();
        connection.write("HTTP/1.1 200 OK\r\nContent-Length: 1000000\r\n\r\n");
        for (;;) {
            connection.write("x");
            std::this_thread::sleep_for(50ms);
        }
    };
    struct Case
    {
        support::ScriptedPeer::Script script;
        std::chrono::milliseconds answerTimeout;
        boost::system::error_code error;
    };
    const Case cases[] = {
        {flood, HttpConnectionSettings().answerTimeout, error::body_too_large},
        {trickle, 1s, boost::asio::error::timed_out},
    };
    const auto pool = HttpRequestsPool::create(context, 1);
    for (const Case& fault : cases) {
        SCOPED_TRACE(fault.error.message());
        context.settings()->answerTimeout = fault.answerTimeout;
        // The peer goes first if an answer never comes, and its end ends the requests.
        std::future<HttpSimpleResponse> pooled;
        std::future<HttpSimpleResponse> single;
        const support::ScriptedPeer peer(fault.script);
        // Both ways of asking end, rather than hold the caller.
        pooled = std::async(std::launch::async, [&] {
            HttpSimpleResponse answer;
            pool->performSync({urlOf(peer)}, [&](HttpSimpleResponse response) { answer = std::move(response); });
            return answer;
        });
        single = std::async(std::launch::async, [&] {
            SyncHttpRequest request(context);
            request.perform(urlOf(peer));
            return request.makeResponse();
        });
        for (auto* answer : {&pooled, &single}) {
            ASSERT_EQ(answer->wait_for(support::patience), std::future_status::ready);
            const HttpSimpleResponse response = answer->get();
            EXPECT_EQ(response.error, fault.error) << response.error.message();
            EXPECT_LE(response.body.size(), 64u << 20);
        }
    }
}

TEST_F(RequestsPoolTest, AHandlerMayReleaseThePool)
{
    const support::ScriptedPeer holding([](support::PeerConnection& connection) { connection.stall(); });
    auto pool = HttpRequestsPool::create(context, 2, 1h);
    std::latch handedOver(1);
    pool->performAsync({urlOf(holding)}, responses);
    pool->performAsync({"http://one.test/ok"}, [&](HttpSimpleResponse response) {
        handedOver.wait();
        pool.reset();
        responses(std::move(response));
    });
    handedOver.count_down();

    EXPECT_EQ(responses.next().error, errc::operation_canceled);
    EXPECT_EQ(responses.next().body, "fine");
    // Returns only if the held request has really been canceled.
    httpThread.join();
}

TEST(RequestsPerformerQueueTest, AnswersRequestsThatCannotStartOrNeverEnd)
{
    const Responses responses;
    int made = 0;
    const auto factory = [&] {
        if (made++ == 0)
            throw std::runtime_error("no performer");
        return std::make_shared<DeafPerformer>();
    };
    HttpRequestsPerformerQueue queue(factory, 2);
    queue.enqueue({}, responses, false);
    EXPECT_EQ(responses.next().error, errc::io_error);

    const auto throwing = [](auto) { throw std::runtime_error("handler"); };
    queue.enqueue({}, throwing, false);
    queue.enqueue({}, responses, false);
    queue.enqueue({}, responses, false)->cancel();
    EXPECT_EQ(responses.next().error, errc::operation_canceled);

    queue.stop(10ms);
    const auto answers = responses.takeAll();
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers.front().error, errc::operation_canceled);
}

} // namespace
