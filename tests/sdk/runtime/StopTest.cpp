/*
 * Covers cancellation: stop sources, whose callbacks run on a shared polling thread, and
 * operations that count their steps and collect errors. A request makes a firing due at its time;
 * the polling thread then runs the registered callbacks and tells the requesters how many ran.
 * Tests pass a firing of their own through that thread to know that earlier ones have ended, which
 * also protects the locals that callbacks refer to. An operation gives out stop tokens too, so its
 * cancel arrives by the same path.
 */
#include <corvane/runtime/ConcurrentOp.h>
#include <corvane/runtime/stop/StopSource.h>

#include <support/CapturedLog.h>
#include <support/Wait.h>

#include <boost/asio/local/connect_pair.hpp>
#include <boost/asio/local/stream_protocol.hpp>

using namespace corvane;
using namespace std::chrono_literals;
using namespace testing;
using boost::system::error_code;
using support::waitUntil;
namespace asio = boost::asio;

namespace {

/// Returns once every firing that is due has run.
void drainPollThread()
{
    // The fresh source has no callbacks; its firing merely lines up behind those already due, and
    // the wait ends when its turn has passed.
    stop_source().request_stop_and_wait();
}

struct ErrorStore
{
    std::array<error_code, 2> slots;
};

// The store is a base, and the first one, so that the slots exist before concurrent_op_impl
// receives pointers to them and until after it is destroyed. A member would be built too late.
struct Operation : ErrorStore, concurrent_op_impl
{
    Operation() : concurrent_op_impl({}, slots.data(), slots.data() + slots.size()) {}
    void complete() override { ++completions; }

    std::atomic<int> completions = 0;
};

} // namespace

TEST(StopSource, RunsCallbacksNewestFirstOnAnotherThreadAndCountsThoseThatRan)
{
    const support::CapturedLog log;
    stop_source source;
    const stop_token token = source.get_token();
    std::string order;
    const auto add = [&, requester = std::this_thread::get_id()](char name) {
        EXPECT_NE(std::this_thread::get_id(), requester);
        order += name;
    };
    const auto owner = std::make_shared<int>();

    stop_callback a = token.register_callback(add, 'a');
    a.track(owner);
    stop_callback orphan = token.register_callback(add, 'x');
    orphan.track(owner);
    // This owner dies at the end of the statement. One lost owner is enough to silence the
    // callback, although the other still lives.
    orphan.track(std::make_shared<int>());
    const stop_callback thrower = token.register_callback([] { throw std::runtime_error("broken"); });
    stop_callback b = token.register_callback(add, 'y');
    // The assignment withdraws the registration of 'y' before anything fires.
    b = token.register_callback(add, 'b');

    // Of the four registrations left, the orphan is skipped and the thrower is not counted, which
    // leaves b and a. Callbacks are used up by a firing, so the second request finds none.
    EXPECT_EQ(source.request_stop_and_wait(), 2);
    EXPECT_EQ(source.request_stop_and_wait(), 0);
    EXPECT_EQ(order, "ba");
    EXPECT_EQ(log.count("exception while invoking stop callback, "), 1);
}

TEST(StopSource, TheLastRequestSetsTheTimeAndEveryRequestIsNotified)
{
    stop_source source;
    const stop_callback callback = source.get_token().register_callback([] {});
    std::vector<std::uint64_t> counts;
    source.request_stop([](std::uint64_t) { throw 1; }, 1h);
    // Replaces the hour by a time that never comes, and must not overflow into one that is already
    // past.
    source.request_stop([&](std::uint64_t count) { counts.push_back(count); }, stop_source::clock::duration::max());
    drainPollThread();
    // The request shows at once, although its time has not come and no callback has run.
    EXPECT_TRUE(source.get_token().stop_requested());
    EXPECT_THAT(counts, IsEmpty());

    const auto when = stop_source::clock::now() + 30ms;
    EXPECT_EQ(source.request_stop_and_wait(when), 1);
    EXPECT_GE(stop_source::clock::now(), when);
    // The single firing answers the earlier requests as well, and the notifier that throws does
    // not keep the next from being told.
    EXPECT_THAT(counts, ElementsAre(1));
}

TEST(StopSource, ARegistrationPullsAFutureStopForwardEvenFromInsideACallback)
{
    stop_source source;
    const stop_token token = source.get_token();
    std::atomic<bool> ran = false;
    source.request_stop({}, 1h);
    const stop_callback outer = token.register_callback([&] { token.register_callback([&] { ran = true; }); });
    EXPECT_TRUE(waitUntil([&] { return ran.load(); }));
    // The flag is set from inside a callback that may not have returned yet; the locals must stay
    // until it has.
    drainPollThread();
}

TEST(StopSource, ARunningCallbackKeepsItsOwnerAndDoesNotBlockUnregistering)
{
    stop_source source;
    std::promise<void> entered, proceed;
    auto owner = std::make_shared<int>();
    const std::weak_ptr<int> weakOwner = owner;
    stop_callback callback = source.get_token().register_callback([&] {
        entered.set_value();
        proceed.get_future().wait();
    });
    callback.track(owner);
    source.request_stop({});
    // From here the polling thread is held inside the callback, so no other firing can run until
    // proceed is set.
    entered.get_future().wait();

    // A firing that is due but whose state goes meanwhile is dropped.
    stop_source().request_stop([](std::uint64_t) { ADD_FAILURE(); });
    // Has to return while the callback still runs. Waiting for its end would deadlock, as proceed
    // is set further down by this same thread.
    callback = {};
    owner.reset();
    // The running callback holds its tracked owner, which goes only when the callback has
    // returned.
    EXPECT_FALSE(weakOwner.expired());

    proceed.set_value();
    drainPollThread();
    EXPECT_TRUE(weakOwner.expired());
}

TEST(StopSource, CancelsAReadOnASilentPeer)
{
    asio::io_context io;
    asio::local::stream_protocol::socket socket(io), peer(io);
    asio::local::connect_pair(socket, peer);
    stop_source source;
    const stop_callback callback =
        source.get_token().register_callback([&] { asio::post(io, [&] { socket.cancel(); }); });
    char byte = 0;
    error_code result;
    socket.async_read_some(asio::buffer(&byte, 1), [&](error_code error, std::size_t) { result = error; });

    source.request_stop({}, 10ms);
    io.run();
    // The run can end while the callback is still returning from post, and io and the socket must
    // outlast that.
    drainPollThread();
    EXPECT_EQ(result, asio::error::operation_aborted);
}

TEST(StopSource, CallbacksThatRaceWithTheRequestRunExactlyOnce)
{
    constexpr int threads = 4, perThread = 500;
    stop_source source;
    std::atomic<int> calls = 0;
    std::vector<std::jthread> registrars;
    for (int i = 0; i < threads; ++i) {
        registrars.emplace_back([&, token = source.get_token()] {
            for (int n = 0; n < perThread; ++n) {
                // The result is discarded, which does not withdraw the callback. Those registered
                // before the request are run by it, and each later one brings its own firing.
                token.register_callback([&] { ++calls; });
                stop_source().request_stop({});
            }
        });
    }
    source.request_stop({});
    registrars.clear();
    drainPollThread();
    EXPECT_EQ(calls, threads * perThread);
}

TEST(StopSource, AnEmptySourceAnswersAtOnce)
{
    // A source made from 0 has no state: even a stop an hour away is answered immediately, and
    // registering yields a null handle.
    stop_source source(0);
    EXPECT_EQ(source.request_stop_and_wait(1h), 0);
    EXPECT_FALSE(source.stop_requested());
    EXPECT_EQ(source.get_token().register_callback([] {}), nullptr);
    EXPECT_THROW(stop_source(1), std::logic_error);
}

TEST(StopSourceDeathTest, SourcesThatOutliveTheRegistryDoNotDisturbTheExit)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const auto exitWithPendingStop = [] {
        // Made before the registry, and so destroyed after it has closed.
        static struct LateUser
        {
            ~LateUser()
            {
                if (source.request_stop_and_wait() != 0 || stop_source().get_token().register_callback([] {}))
                    std::abort();
            }
            stop_source source{0};
        } user;
        user.source = stop_source();
        user.source.get_token().register_callback([] { std::abort(); });
        user.source.request_stop({}, 1h);
        // A normal exit runs the static destructors. The stop that is still an hour away must not
        // fire during them, since its callback aborts.
        std::exit(0);
    };
    EXPECT_EXIT(exitWithPendingStop(), ExitedWithCode(0), "");
}

TEST(ConcurrentOp, CompletesOnceWhenStepsEndOnManyThreads)
{
    Operation operation;
    const auto release = [&] {
        if (operation.releaseStep())
            operation.complete();
    };
    std::vector<std::jthread> steps;
    // The test's own step keeps the count above zero while the loop starts the others; without it
    // a quick thread could complete the operation early. Exactly one of the nine releases reports
    // the end.
    operation.acquireStep();
    for (int i = 0; i < 8; ++i) {
        operation.acquireStep();
        steps.emplace_back([&] {
            operation.recordError(asio::error::timed_out);
            release();
        });
    }
    release();
    steps.clear();
    EXPECT_EQ(operation.completions, 1);
    EXPECT_EQ(operation.result(), asio::error::timed_out);
}

TEST(ConcurrentOp, AnAbortNeverHidesAFailure)
{
    Operation operation;
    EXPECT_FALSE(operation.recordError({}));
    EXPECT_FALSE(operation.result());
    EXPECT_EQ(operation.recordError(asio::error::timed_out), asio::error::timed_out);
    // After a real failure an abort counts as its consequence, so it is neither reported nor
    // stored.
    EXPECT_FALSE(operation.recordError(asio::error::operation_aborted));
    EXPECT_EQ(operation.result(), asio::error::timed_out);

    operation.recordError(asio::error::broken_pipe);
    // The slots already hold timed_out and broken_pipe. The caller still gets eof back, but the
    // result stays the latest stored failure.
    EXPECT_EQ(operation.recordError(asio::error::eof), asio::error::eof);
    EXPECT_EQ(operation.result(), asio::error::broken_pipe) << "the third failure finds no slot";
}

TEST(ConcurrentOp, CancelStopsItsTokensAndALostStepIsLogged)
{
    const support::CapturedLog log;
    {
        Operation operation;
        bool stopped = false;
        const stop_callback callback = operation.getToken().register_callback([&] { stopped = true; });
        operation.acquireStep();
        operation.cancel();
        drainPollThread();
        EXPECT_TRUE(stopped);
        // After a cancel a failure is put down to the cancel and reported as an abort.
        EXPECT_EQ(operation.recordError(asio::error::eof), asio::error::operation_aborted);
        EXPECT_EQ(operation.result(), asio::error::operation_aborted);
    }
    // The block above ends the operation with its step still held, and its destruction writes this
    // line.
    EXPECT_EQ(log.count("1 steps unreleased"), 1);
}
