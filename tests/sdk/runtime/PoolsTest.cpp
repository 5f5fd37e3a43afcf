/*
 * Checks how an AsioContext with its named pools, and a thread_pool by itself, start, resize and
 * stop their threads. The tasks hold their threads at a latch or until a condition comes true, so
 * a test knows how many workers exist instead of trusting to timing. The two stops differ: the
 * context runs its outstanding timers and handlers to the end, while the pool finishes the running
 * tasks and leaves the queued ones.
 */
#include <corvane/runtime/AsioContext.h>
#include <corvane/runtime/ThreadPool.h>

#include <support/CapturedLog.h>
#include <support/Wait.h>

#include <latch>

using namespace corvane;
using namespace std::chrono_literals;
using namespace testing;
using boost::asio::post;
using support::waitUntil;

namespace {

void postTask(thread_pool& pool, std::function<void()> work)
{
    post(pool.getIoContext(), [&pool, work = std::move(work)] {
        pool.taskStarted();
        work();
        pool.taskFinished();
    });
}

/// Returns only if `count` threads run the tasks given to `postOne` at the same time.
void meet(std::ptrdiff_t count, const std::function<void(std::function<void()>)>& postOne)
{
    // The extra place is for the caller, which thus returns only after every task has arrived. A
    // waiting task occupies its thread, so one thread cannot serve two of them. Shared ownership
    // keeps the latch alive for workers that are still leaving it.
    const auto meeting = std::make_shared<std::latch>(count + 1);
    for (std::ptrdiff_t i = 0; i < count; ++i)
        postOne([meeting] { meeting->arrive_and_wait(); });
    meeting->arrive_and_wait();
}

bool refusesRequests(AsioContext& context)
{
    try {
        context.getIoContext();
        return false;
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(), "Cannot get io context: AsioContext is stopped");
        return true;
    }
}

} // namespace

TEST(AsioContext, AThreadSurvivesAThrowingHandlerAndStopDrainsTheTimers)
{
    const support::CapturedLog log;
    AsioContext context(AsioContext::Settings(1));
    bool fired = false;
    post(context.getIoContext(), [] { throw std::runtime_error("broken handler"); });
    auto timer = std::make_shared<boost::asio::steady_timer>(context.makeStrand(), 20ms);
    timer->async_wait([&fired, timer](boost::system::error_code error) { fired = !error; });
    // The handler now holds the last reference to the timer, so fired turns true only if stop lets
    // the timer expire normally.
    timer.reset();

    context.stop();
    EXPECT_TRUE(fired);
    EXPECT_EQ(log.count("broken handler"), 1);
    EXPECT_EQ(log.count("Creating new io context pool '' with 1 thread(s)"), 1);
}

TEST(AsioContext, AHandlerIsRefusedDuringTheStopAndTheDefaultPoolGoesLast)
{
    AsioContext context;
    auto& defaultPool = context.getIoContext();
    bool handedOver = false;
    post(context.getIoContext("other"), [&] {
        EXPECT_TRUE(waitUntil([&] { return refusesRequests(context); }));
        // Uses the reference taken earlier, because getIoContext already refuses. The task runs
        // only if the default pool outlives the draining of "other".
        post(defaultPool, [&] { handedOver = true; });
    });

    context.stop();
    EXPECT_TRUE(handedOver);
    EXPECT_TRUE(refusesRequests(context));
}

TEST(AsioContext, ResizesRunningPools)
{
    const support::CapturedLog log;
    AsioContext context(AsioContext::Settings({{"own", 0}}, 4));
    auto& own = context.getIoContext("own");
    meet(4, [&](auto task) { post(context.getIoContext(), task); });

    context.setDefaultThreadsCount(1);
    // Going from 4 threads to 1 interrupts three. The pool "own" has an explicit count of 0 and
    // does not follow the default.
    EXPECT_TRUE(waitUntil([&] { return log.count("threadFunc interrupted") == 3; }));
    EXPECT_EQ(context.threadsCount("own"), 0);

    context.setThreadsCount({{"own", 2}});
    meet(2, [&](auto task) { post(own, task); });
    context.stop();
    // Four threads of the default pool, the three interrupted ones included, and two of "own".
    EXPECT_EQ(log.count("threadFunc finished"), 6);
}

TEST(ThreadPool, StopFinishesTheRunningTasksAndAbandonsTheQueued)
{
    thread_pool pool(3);
    std::atomic<int> started = 0, finished = 0;
    for (int i = 0; i < 10; ++i) {
        postTask(pool, [&] {
            ++started;
            // Keeps each worker on its first task until the stop, so three of the ten tasks run
            // and seven are still queued.
            EXPECT_TRUE(waitUntil([&] { return pool.getIoContext().stopped(); }));
            ++finished;
        });
    }
    ASSERT_TRUE(waitUntil([&] { return started >= 3; }));

    pool.stop();
    EXPECT_EQ(started, 3);
    EXPECT_EQ(finished, 3);
}

TEST(ThreadPool, SurplusWorkersLeaveAfterTheirNextTask)
{
    thread_pool pool(1, [](std::exception_ptr) { ADD_FAILURE(); });
    const auto postOne = [&](auto task) { postTask(pool, task); };
    pool.resize(3);
    // Idle surplus workers stay, as the meeting of three proves. Each of them takes one task
    // there, after which two leave.
    pool.resize(1);
    meet(3, postOne);

    std::set<std::thread::id> workers;
    std::atomic<int> done = 0;
    for (int i = 0; i < 1000; ++i) {
        postOne([&] {
            workers.insert(std::this_thread::get_id());
            ++done;
        });
    }
    // The count rises after the insertion, so reading 1000 here makes the whole set visible to
    // this thread.
    ASSERT_TRUE(waitUntil([&] { return done == 1000; }));
    EXPECT_THAT(workers, SizeIs(1));
}

TEST(ThreadPool, ReportsAnEscapingExceptionAndGoesOn)
{
    std::vector<std::exception_ptr> reported;
    thread_pool pool(1, [&](std::exception_ptr error) { reported.push_back(error); });
    internal::CaptureStderr();
    postTask(pool, [&] { pool.stop(); });
    // Needs a live worker, so it returns only if the pool's single thread survived the exception.
    meet(1, [&](auto task) { postTask(pool, task); });
    pool.stop();

    EXPECT_THAT(internal::GetCapturedStderr(), StartsWith("Unexpected exception in working thread: "));
    ASSERT_THAT(reported, SizeIs(1));
    EXPECT_THROW(std::rethrow_exception(reported[0]), std::system_error) << "a worker cannot stop its own pool";
}
