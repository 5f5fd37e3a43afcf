/*
 * Exercises the life cycle of AsyncContext: tasks go to a working strand and an HTTP strand, and
 * stop() waits for them before it returns. The tests therefore read plain variables written by
 * tasks after stop(), without locks. AsyncContextBinder wraps a callback so that calling it queues
 * the work on the working strand, or drops it when the context is stopping or gone.
 */
#include <corvane/http/context/AsyncContextBinder.h>

#include <support/CapturedLog.h>
#include <support/Wait.h>

#include <latch>

using namespace corvane;
using namespace std::chrono_literals;
using namespace testing;
using boost::asio::post;
using support::waitUntil;

namespace {

bool isStopping(const AsyncContext& context)
{
    try {
        // Asking for the service is the probe: it throws this error once the stop has begun. Any
        // other exception type passes through to the caller.
        context.getWorkingService();
        return false;
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(), "AsyncContext: deadlock detected");
        return true;
    }
}

} // namespace

TEST(AsyncContext, AThrowingTaskIsReportedAndItsStrandGoesOnInOrder)
{
    const support::CapturedLog log;
    // Atomic because the two strands may report errors at the same time.
    std::atomic<int> standardErrors = 0, otherErrors = 0;
    const auto context = std::make_shared<AsyncContext>([&](std::exception_ptr error) {
        try {
            std::rethrow_exception(error);
        } catch (const std::runtime_error&) {
            ++standardErrors;
        } catch (int) {
            ++otherErrors;
        }
    });
    std::vector<int> working, http;
    context->post([] { BOOST_THROW_EXCEPTION(std::runtime_error("broken task")); });
    // An int is not a std::exception, so this covers the path for errors that carry no message.
    post(context->getHttpService(), [] { throw 42; });
    for (int i = 0; i < 100; ++i) {
        // The index is captured by value, since the loop variable has changed or gone by the time
        // the task runs.
        context->post([&, i] { working.push_back(i); });
        post(context->getHttpContext().executor(), [&, i] { http.push_back(i); });
    }
    context->stop();

    // Size 100 shows that no task was lost after the throw, and equality with the sorted copy
    // shows that the order held on both strands.
    EXPECT_THAT(working, AllOf(SizeIs(100), WhenSorted(working), Eq(http)));
    EXPECT_EQ(standardErrors, 1);
    EXPECT_EQ(otherErrors, 1);
    EXPECT_EQ(log.count("exception at asynchronous task: "), 2);
    // BOOST_THROW_EXCEPTION records the throwing source file, which is how this file's name gets
    // into the log.
    EXPECT_THAT(log.text(), AllOf(HasSubstr("broken task"), HasSubstr("AsyncContextTest.cpp")));
}

TEST(AsyncContext, StopWaitsForATimerOnANestedStrandAndItsExceptionIsCaptured)
{
    int reported = 0;
    const auto context = std::make_shared<AsyncContext>([&](std::exception_ptr) { ++reported; });
    // The handler runs through a further strand wrapped around the working service, so stop() has
    // to wait out the 20 ms and still pass its exception to the error handler.
    boost::asio::steady_timer timer(boost::asio::make_strand(context->getWorkingService()), 20ms);
    timer.async_wait([](boost::system::error_code) { throw std::runtime_error("late"); });
    context->stop();
    EXPECT_EQ(reported, 1);
}

TEST(AsyncContext, TheTwoStrandsRunSideBySide)
{
    const auto context = std::make_shared<AsyncContext>();
    std::atomic<int> running = 0;
    // Each task waits until both have started. If one strand blocked the other, the first would
    // wait in vain and fail.
    const auto meet = [&] {
        ++running;
        EXPECT_TRUE(waitUntil([&] { return running == 2; }));
    };
    post(context->getWorkingService(), meet);
    post(context->getHttpService(), meet);
    context->stop();
    EXPECT_EQ(running, 2);
}

TEST(AsyncContext, DuringTheStopTasksAreRefusedButTheirHttpContextStaysValid)
{
    const support::CapturedLog log;
    const auto context = std::make_shared<AsyncContext>();
    // Fetched before the stop, because getHttpContext() throws afterwards; the task uses this
    // reference while the stop is in progress.
    http::HttpApplicationContext& httpContext = context->getHttpContext();
    httpContext.setUserAgent("agent");
    std::string agent;
    context->post([&] {
        // Holds the task until the main thread is inside stop(), so the checks below run in the
        // middle of it.
        EXPECT_TRUE(waitUntil([&] { return isStopping(*context); }));
        EXPECT_FALSE(context->isStopped());
        AsyncContextBinder(context, [] { ADD_FAILURE(); })();
        agent = httpContext.userAgent();
    });

    context->stop();
    context->stop();
    EXPECT_TRUE(context->isStopped());
    EXPECT_EQ(agent, "agent");
    EXPECT_EQ(log.count("can't lock AsyncContext"), 1);
    EXPECT_THROW(context->getHttpContext(), std::runtime_error);
    EXPECT_THROW(context->getHttpService(), std::runtime_error);
}

TEST(AsyncContext, StopEndsTheShutdownOfTheHttpPoolBeforeItReturns)
{
    const support::CapturedLog log;
    const auto context = std::make_shared<AsyncContext>();
    ASSERT_NE(context->getHttpContext().pool(), nullptr);
    context->stop();
    // Counted right after stop() returns, with no waiting, so a shutdown that ended later would
    // fail.
    EXPECT_EQ(log.count("http pool shutdown with ec"), 1);
}

TEST(AsyncContextBinder, DeliversCopiesOnTheWorkingStrandWhileTheContextLives)
{
    const support::CapturedLog log;
    auto context = std::make_shared<AsyncContext>();
    std::vector<std::string> received;
    const std::function<void(const std::string&)> callback =
        AsyncContextBinder(context, [&](const std::string& text) { received.push_back(text); });
    std::latch called(1);
    context->post([&] {
        // Blocks the working strand until both calls are made. Running the callback inline would
        // put "one" ahead of "earlier work".
        called.wait();
        received.emplace_back("earlier work");
    });

    std::string text = "one";
    callback(text);
    // Changes the string while the first delivery is still queued; "one" arrives because the
    // argument was copied.
    text = "two";
    callback(text);
    // Must come before stop(), which would otherwise wait for a task that is itself waiting on the
    // latch.
    called.count_down();
    context->stop();
    context.reset();
    // With the context gone the call is dropped silently, whereas a context that is alive but
    // stopping logs "can't lock AsyncContext".
    callback("three");

    EXPECT_THAT(received, ElementsAre("earlier work", "one", "two"));
    EXPECT_EQ(log.count("can't lock"), 0);
}
