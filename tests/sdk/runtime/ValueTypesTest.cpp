/*
 * Covers small runtime types that need no threads: error codes and exceptions, the key-value map,
 * rate sampling, execution states and the controller that forwards requests to a queue. Apart from
 * the mocked queue the tests work on plain values, and the samples carry made-up times, so the
 * expected rates can be worked out by hand.
 */
#include <corvane/runtime/KeyValueMap.h>
#include <corvane/runtime/RateSampler.h>
#include <corvane/runtime/queue/ExecutionController.h>
#include <corvane/runtime/queue/ExecutionState.h>
#include <corvane/utils/Errors.h>
#include <corvane/utils/InheritableSharedFromThis.h>

#include <boost/lexical_cast/bad_lexical_cast.hpp>

using namespace corvane;
using namespace std::chrono_literals;
using namespace testing;

namespace {

RateSample sample(std::uint64_t count, std::chrono::milliseconds time)
{
    return {count, std::chrono::steady_clock::time_point(time)};
}

struct MockQueue : BaseExecutionQueue, std_inheritable_enable_shared_from_this<MockQueue>
{
    MOCK_METHOD(void, postPause, (std::uint64_t), (override));
    MOCK_METHOD(void, postResume, (std::uint64_t), (override));
    MOCK_METHOD(void, postForce, (std::uint64_t), (override));
    MOCK_METHOD(void, postCancel, (std::uint64_t), (override));
    MOCK_METHOD(void, postRemove, (std::uint64_t), (override));
};

} // namespace

TEST(Errors, StorageCodesHaveTheirOwnCategory)
{
    const boost::system::error_code full = errors::kv_errc::not_enough_space;
    EXPECT_EQ(full.to_string(), "corvane.kv:2");
    EXPECT_EQ(full.message(), "not enough space");
    // Equality compares the category as well as the number, so the system's own code 2 is a
    // different error.
    EXPECT_NE(full, boost::system::error_code(2, boost::system::system_category()));
    EXPECT_EQ(errors::kv_category().message(1), "file write failed");
    EXPECT_EQ(errors::kv_category().message(3), "unknown kv error");
}

TEST(Errors, AThrownExceptionKeepsItsMessageUnderEveryBase)
{
    // The wrapper that Boost throws constructs the virtual bases itself.
    const auto fail = [] { BOOST_THROW_EXCEPTION(errors::invalid_operation()); };
    EXPECT_THAT(fail, ThrowsMessage<errors::kv_error>(StrEq("invalid operation")));
    EXPECT_THAT(fail, ThrowsMessage<std::exception>(StrEq("invalid operation")));
    EXPECT_THROW(fail(), boost::exception);
    EXPECT_THAT([] { boost::throw_exception(errors::media::error("no stream")); },
                ThrowsMessage<errors::media::error>(StrEq("no stream")));
    EXPECT_STREQ(errors::kv_error().what(), "corvane sdk error");
}

TEST(KeyValueMap, MergesInKeyOrderWithTheOtherValuesWinning)
{
    KeyValueMap map, other;
    map.set("b", "9");
    map.set("ab", "3");
    map.set("gone", "");
    other.set("b", "2");
    other.set("a", "1");
    map.merge(other);
    map.remove("gone");
    map.remove("absent");

    // The key b takes 2 from the other map over its own 9, and removing a key that is absent
    // changes nothing.
    EXPECT_THAT(std::vector(map.begin(), map.end()), ElementsAre(Pair("a", "1"), Pair("ab", "3"), Pair("b", "2")));
    EXPECT_EQ(map.value("a", "x"), "1");
    EXPECT_EQ(map.value("gone", "x"), "x");
}

TEST(KeyValueMap, ReadsFlags)
{
    const auto flag = [](const char* text) {
        KeyValueMap map;
        map.set("key", text);
        return map.getBool("key");
    };
    // Words are read without regard to case, and any non-zero integer that fits 32 bits is true.
    // 2147483648 is one too many and throws instead of wrapping. A key set to empty text throws
    // too, while a missing key reads as false.
    for (const char* text : {"TRUE", "True", "+1", "-2147483648"})
        EXPECT_TRUE(flag(text)) << text;
    for (const char* text : {"false", "", "2147483648", " 1"})
        EXPECT_THROW(flag(text), boost::bad_lexical_cast) << text;
    EXPECT_FALSE(flag("0"));
    EXPECT_FALSE(KeyValueMap().getBool("key"));
}

TEST(RateSampler, GivesBitsPerSecondOnceThereAreEnoughSamples)
{
    RateSampler sampler(100, 200, 1.0, 2.0);
    for (int i = 0; i < 99; ++i)
        sampler.add(sample(i * 1000, i * 10ms));
    // 99 samples are one short of the minimum of 100, so there is no rate yet.
    EXPECT_EQ(sampler.statistics().windowRate, std::nullopt);

    sampler.add(sample(99'000, 990ms));
    // 99,000 over 0.99 s is 100,000 per second, times 8 bits gives 800,000. The last step, 1,000
    // in 10 ms, gives the same.
    EXPECT_THAT(sampler.statistics(), FieldsAre(99'000, Optional(DoubleEq(800'000)), Optional(DoubleEq(800'000))));
    sampler.add(sample(100'000, 990ms));
    // Two samples at the same time leave no interval to divide by, and the rate is then 0.
    EXPECT_EQ(sampler.statistics().lastRate, 0);

    for (int i = 0; i < 300; ++i)
        sampler.add(sample(100'000, 1s));
    // The oldest samples give way once the maximum of 200 is reached.
    EXPECT_EQ(sampler.size(), 200);
}

TEST(RateSampler, KeepsItsRateAcrossARebaseAndAPause)
{
    RateSampler sampler(100, 200, 1.0, 2.0);
    sampler.add(sample(5000, 0s));
    sampler.add(sample(6000, 1s));
    sampler.rebase();
    sampler.add(sample(sampler.newestSample().count + 1000, 2s));
    // The total leaves out the starting value of 5000 and adds 1000 from before the rebase to 1000
    // after it. At 1000 per second the rate stays 8000 bits.
    EXPECT_THAT(sampler.statistics(), FieldsAre(2000, 8000, 0));

    sampler.add(sample(9000, 5s));
    // The gap of three seconds drops the older samples. One sample alone yields no rate, so the
    // previous one is kept.
    EXPECT_EQ(sampler.size(), 1);
    EXPECT_EQ(sampler.statistics().windowRate, 8000);
}

TEST(RateSampler, StatisticsAddWhatIsPresent)
{
    // A missing rate adds nothing, so 5 stays 5; two missing ones stay missing instead of becoming
    // 0.
    EXPECT_THAT((RateStatistics{1, 10} + RateStatistics{2, 20, 5}), FieldsAre(3, 30, 5));
    EXPECT_EQ((RateStatistics() + RateStatistics()).windowRate, std::nullopt);
}

TEST(ExecutionState, AValueOutOfRangeIsUnknownAndStarted)
{
    EXPECT_EQ(executionStateName(ExecutionState{5}), "Canceled");
    EXPECT_EQ(executionStateName(ExecutionState{200}), "Unknown");
    // Values 0, 1 and 4 count as not started. The loop goes past the named states, since an
    // unknown value must count as started.
    for (std::uint8_t value = 0; value <= 10; ++value)
        EXPECT_EQ(isExecutionStarted(ExecutionState{value}), value != 0 && value != 1 && value != 4) << +value;
}

TEST(ExecutionController, ReachesItsQueueWithoutKeepingItAlive)
{
    auto queue = std::make_shared<StrictMock<MockQueue>>();
    ExecutionController controller(7, lockExecutionQueue(*queue));
    const InSequence inOrder;
    EXPECT_CALL(*queue, postPause(7));
    EXPECT_CALL(*queue, postResume(7));
    EXPECT_CALL(*queue, postForce(7));
    EXPECT_CALL(*queue, postCancel(7));
    EXPECT_CALL(*queue, postRemove(7));

    controller.pause();
    controller.resume();
    controller.force();
    controller.cancel();
    controller.remove();
    queue.reset();
    // The queue is gone, so this does nothing. Had the controller kept it alive, the mock would
    // fail on a second postCancel where one is expected.
    controller.cancel();
}
