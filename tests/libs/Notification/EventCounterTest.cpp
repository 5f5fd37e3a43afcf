#include <Notification/EventCounter.h>

using Notification::EventCounter;
using testing::ElementsAre;

namespace {

TEST(EventCounter, CyclesUpToTheLimitAcrossRestarts)
{
    std::vector<int> countsAtCallback;
    std::optional<EventCounter> counter;
    for (int event = 0; event < 22; ++event) {
        counter.emplace(
            5, "count", [&] { countsAtCallback.push_back(counter->count()); }, EventCounter::CountEveryCall, 15);
        counter->increase();
    }
    EXPECT_THAT(countsAtCallback, ElementsAre(5, 10, 15, 5));
    EXPECT_EQ(QSettings().value("count").toInt(), 7);
    EXPECT_EQ(EventCounter(*counter).count(), 0);
    // The stored 7 lies beyond a limit that defaults to the period.
    EXPECT_EQ(EventCounter(5, "count", {}, EventCounter::CountEveryCall, 0).count(), 0);
}

TEST(EventCounter, CountsOnceUntilItIsReset)
{
    EventCounter counter(2, {}, {}, EventCounter::CountOnce, 0);
    EXPECT_FALSE(counter.increase());
    EXPECT_FALSE(counter.increase());
    counter.resetCounted();
    EXPECT_TRUE(counter.increase());
    EXPECT_EQ(counter.count(), 0);
}

} // namespace
