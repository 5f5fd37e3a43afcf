/*
 * Checks that queued elements are permitted in order with a drawn wait between them, and what
 * blocking, cancelling and shutdown do to the queue and to a running wait. In the fixture an added
 * element hears nothing until the test's thread runs the io_context; its callback then appends to
 * events, which runReady and runToEnd hand back and clear. The last tests leave the fixture for a
 * real thread pool and for a destruction without shutdown.
 */
#include <corvane/runtime/moderator/RandomWaitBetweenElementsModerator.h>

#include <support/Wait.h>

using namespace corvane::moderator;
using namespace std::chrono_literals;
using namespace testing;
using Clock = std::chrono::steady_clock;
using Moderator = RandomWaitBetweenElementsModerator;

namespace {

/// The test's own thread runs the strand, so the order of events is exact.
class ModeratorTest : public Test
{
protected:
    void TearDown() override
    {
        // Needed before the moderator is destroyed, which aborts otherwise. A test may have shut
        // it down already, and this second call does not throw. The run then lets the posted
        // handlers finish while the members they use still exist.
        moderator.shutdown({});
        runToEnd();
    }

    std::uint64_t add(const std::string& name, bool blocks = false)
    {
        return moderator.add({[this, name](ModeratorElementState state) {
                                  // Indexed by the value of the state, so the words must keep the
                                  // order of the enumerators; at() throws for a value past the
                                  // fourth.
                                  constexpr std::array words{"in line", "waits", "permitted", "cancelled"};
                                  events.push_back(name + ' ' + words.at(static_cast<std::size_t>(state)));
                              },
                              blocks});
    }

    void block()
    {
        moderator.blockModeration([this](bool stopped) { events.emplace_back(stopped ? "stopped" : "idle"); });
    }

    /// Runs what is ready, and returns the events since the last call.
    std::vector<std::string> runReady()
    {
        // An io_context that ran out of work stays stopped, and poll would return without running
        // anything until it is restarted.
        io.restart();
        io.poll();
        return std::exchange(events, {});
    }

    /// The same until no wait is left.
    std::vector<std::string> runToEnd()
    {
        io.restart();
        io.run();
        return std::exchange(events, {});
    }

    boost::asio::io_context io;
    std::vector<std::string> events;
    // An hour keeps a wait from ending within a test. The moderator reaches draw through a lambda,
    // so a test that assigns another function changes the next draw.
    Moderator::WaitFunction draw = [] { return 1h; };
    // Declared last and so destroyed first, while io and draw still exist. The final argument
    // allows blocking; with false, a blocking element and unblockModeration throw.
    Moderator moderator{io.get_executor(), [this] { return draw(); }, true};
};

} // namespace

TEST_F(ModeratorTest, PermitsInOrderWithAWholeWaitBetween)
{
    std::vector<Clock::time_point> draws;
    draw = [&] {
        draws.push_back(Clock::now());
        return 50ms;
    };
    EXPECT_EQ(moderator.wakeUpAt(), Clock::time_point::min());
    EXPECT_EQ(add("a", true), 1);
    EXPECT_EQ(add("b"), 2);
    add("c");
    EXPECT_THAT(events, IsEmpty());
    // The element a blocks as it is permitted, so no wait starts and b hears nothing beyond its
    // place in line.
    EXPECT_THAT(runToEnd(), ElementsAre("a in line", "a permitted", "b in line", "c in line"));

    moderator.unblockModeration();
    EXPECT_THAT(runToEnd(), ElementsAre("b waits", "b permitted", "c waits", "c permitted"));
    ASSERT_THAT(draws, SizeIs(3)) << "the last wait runs on an empty queue";
    EXPECT_GE(draws[1] - draws[0], 50ms);
    EXPECT_GE(draws[2] - draws[1], 50ms);
    EXPECT_GE(moderator.wakeUpAt(), draws[2] + 50ms);

    // The last wait has already run out, so d is permitted without waiting first.
    add("d", true);
    EXPECT_THAT(runToEnd(), ElementsAre("d in line", "d permitted"));
}

TEST_F(ModeratorTest, ARunningWaitPassesToWhoeverIsAtTheFront)
{
    const auto a = add("a"), b = add("b"), c = add("c"), d = add("d");
    EXPECT_THAT(runReady(), ElementsAre("a in line", "a permitted", "b in line", "b waits", "c in line", "d in line"));
    const auto end = moderator.wakeUpAt();

    // Cancelling a, already permitted, and c a second time has no effect. Once b is gone, d is at
    // the front and takes over the wait before it is cancelled too.
    for (const auto id : {a, c, c, b, d})
        moderator.cancel(id);
    moderator.unblockModeration();
    add("e");
    EXPECT_THAT(runReady(),
                ElementsAre("c cancelled", "b cancelled", "d waits", "d cancelled", "e in line", "e waits"));
    // The wait belongs to the queue and not to an element, so e inherits the same end instead of a
    // fresh hour.
    EXPECT_EQ(moderator.wakeUpAt(), end);
}

TEST_F(ModeratorTest, ABlockDiscardsTheWait)
{
    add("a");
    const auto b = add("b");
    add("c");
    runReady();

    block();
    block();
    moderator.cancel(b);
    // The first block stops a running wait and the second finds none. Had the timer survived, this
    // run would last an hour.
    EXPECT_THAT(runToEnd(), ElementsAre("stopped", "idle", "b cancelled"));

    draw = [] { return 0ms; };
    moderator.unblockModeration();
    EXPECT_THAT(runToEnd(), ElementsAre("c waits", "c permitted"));
}

TEST_F(ModeratorTest, AWaitThatEndedJustBeforeABlockPermitsNothing)
{
    // Moving the context on one handler at a time puts the block and the unblock at every point of the way from the
    // timer's expiry to its completion.
    for (int handlers = 0; handlers < 6; ++handlers) {
        // Discards the one-hour wait that the previous round left, which runToEnd would otherwise
        // sit out.
        block();
        // The element has to block: its permission then starts no further wait. If it did, the
        // block below could stop that new wait and report "stopped" beside a rightful "a
        // permitted".
        const auto id = add("a", true);
        runToEnd();
        draw = [] { return 0ms; };
        moderator.unblockModeration();
        io.restart();
        for (int i = 0; i < handlers; ++i)
            io.run_one();

        moderator.blockModeration([&](bool stopped) {
            events.emplace_back(stopped ? "stopped" : "idle");
            // The unblock below starts a new wait, and an hour keeps that one from permitting a. A
            // permission seen after "stopped" could then come only from the wait that was stopped.
            draw = [] { return 1h; };
        });
        moderator.unblockModeration();
        const auto seen = runReady();
        EXPECT_THAT(seen, Not(IsSupersetOf({"stopped", "a permitted"}))) << handlers;
        moderator.cancel(id);
    }
}

TEST_F(ModeratorTest, AFailedDrawLeavesItBlocked)
{
    draw = nullptr;
    add("a");
    // The empty function throws inside a handler, and poll passes that on before the events are
    // taken. The lines of a therefore turn up in the next run.
    EXPECT_THROW(runReady(), std::bad_function_call);
    add("b");
    EXPECT_THAT(runToEnd(), ElementsAre("a in line", "a permitted", "b in line"));

    // A negative wait counts as already over.
    draw = [] { return -1ms; };
    moderator.unblockModeration();
    EXPECT_THAT(runToEnd(), ElementsAre("b waits", "b permitted"));
}

TEST_F(ModeratorTest, ShutdownEndsTheWaitInSilenceAndRefusesEverythingAfter)
{
    // Added to the present time this would overflow, and a wrapped end would permit b at once.
    draw = [] { return std::chrono::milliseconds::max(); };
    add("a");
    add("b");
    EXPECT_THAT(runReady(), Not(Contains("b permitted")));

    std::optional<std::error_code> result;
    moderator.shutdown([&](std::error_code error) { result = error; });
    EXPECT_THAT([&] { add("c"); },
                ThrowsMessage<std::logic_error>(StrEq("RandomWaitBetweenElementsModerator::add: shutdown called")));
    EXPECT_THROW(moderator.cancel(2), std::logic_error);
    EXPECT_THROW(block(), std::logic_error);
    EXPECT_THROW(moderator.unblockModeration(), std::logic_error);
    EXPECT_THROW(moderator.wakeUpAt(), std::logic_error);
    // The waiting b is told neither that it was cancelled nor that it was permitted.
    EXPECT_THAT(runToEnd(), IsEmpty());
    EXPECT_EQ(result, std::error_code());
}

TEST(Moderator, ServesManyThreadsAndOnlyOneShutdownIsTheFirst)
{
    constexpr int clients = 4, perClient = 50;
    boost::asio::thread_pool pool(3);
    auto moderator = std::make_unique<Moderator>(
        pool.get_executor(), [] { return 0ms; }, false);
    EXPECT_THROW(moderator->add({{}, true}), std::logic_error);
    EXPECT_THROW(moderator->unblockModeration(), std::logic_error);

    std::atomic<int> permitted = 0, successes = 0, repeats = 0;
    std::vector<std::jthread> threads;
    for (int i = 0; i < clients; ++i) {
        threads.emplace_back([&] {
            for (int n = 0; n < perClient; ++n)
                moderator->add({[&](auto state) { permitted += state == ModeratorElementState::ExecutionPermitted; }});
            // Each client holds its shutdown back until all 4 * 50 = 200 permissions are counted,
            // so no element is cut off by it.
            EXPECT_TRUE(support::waitUntil([&] { return permitted == clients * perClient; }));
            moderator->shutdown([&](std::error_code error) {
                successes += !error;
                repeats += error == std::errc::operation_in_progress;
            });
        });
    }
    threads.clear();
    // The moderator goes only after the first shutdown has succeeded. Callbacks of the refused
    // ones may still be queued, and the join runs them before the counts are read.
    ASSERT_TRUE(support::waitUntil([&] { return successes > 0; }));
    moderator.reset();
    pool.join();
    EXPECT_EQ(successes, 1);
    EXPECT_EQ(repeats, clients - 1);
}

TEST(ModeratorDeathTest, DestructionWithoutShutdownAborts)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    boost::asio::io_context io;
    EXPECT_EXIT(Moderator(io.get_executor(), {}, true), KilledBySignal(SIGABRT), "");
}
