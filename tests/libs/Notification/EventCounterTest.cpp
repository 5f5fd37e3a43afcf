/*
 * Checks how an event counter calls back at each full period, wraps at its limit and keeps its
 * count in the settings under its name. Writes are delayed and bundled, so the tests wait for them
 * or destroy the counter, which stores what is pending.
 */
#include <Base/core/SettingsWriter.h>
#include <Notification/EventCounter.h>

#include <support/FileWrites.h>
#include <support/Wait.h>

#include <QFileInfo>
#include <QSettings>

using Notification::EventCounter;
using testing::ElementsAre;

namespace {

TEST(EventCounter, CyclesUpToTheLimitAcrossRestarts)
{
    std::vector<int> countsAtCallback;
    std::optional<EventCounter> counter;
    for (int event = 0; event < 22; ++event) {
        // emplace destroys the previous counter before building the next, so each event continues
        // from the stored count.
        counter.emplace(
            5, "count", [&] { countsAtCallback.push_back(counter->count()); }, EventCounter::CountEveryCall, 15);
        counter->increase();
    }
    // The callback still sees 15 before the wrap to 0; event 20 then gives 5, and event 22 leaves
    // 7.
    EXPECT_THAT(countsAtCallback, ElementsAre(5, 10, 15, 5));
    EXPECT_EQ(EventCounter(*counter).count(), 0);
    counter.reset();
    Base::SettingsWriter::waitForWrites();
    EXPECT_EQ(QSettings().value("count").toInt(), 7);
    // The stored 7 lies beyond a limit that defaults to the period.
    EXPECT_EQ(EventCounter(5, "count", {}, EventCounter::CountEveryCall, 0).count(), 0);
}

TEST(EventCounter, CountsOnceUntilItIsReset)
{
    EventCounter counter(2, {}, {}, EventCounter::CountOnce, 0);
    EXPECT_FALSE(counter.increase());
    // Ignored, as one event has been counted since the last reset; the count stays at 1.
    EXPECT_FALSE(counter.increase());
    counter.resetCounted();
    EXPECT_TRUE(counter.increase());
    EXPECT_EQ(counter.count(), 0);
}

TEST(EventCounter, ABurstOfEventsWritesTheSettingsOnceAfterTheWait)
{
    QSettings().setValue("other", 1); // the file is there, and each write replaces it
    const QFileInfo settingsFile(QSettings().fileName());
    support::FileWrites writes(settingsFile.absolutePath().toStdString());
    const std::string name = settingsFile.fileName().toStdString();
    // Discards the write made by setValue above.
    writes.take(name);
    int callbacks = 0;
    EventCounter counter(
        5, "burst", [&] { ++callbacks; }, EventCounter::CountEveryCall, 10'000, std::chrono::milliseconds(50));

    for (int event = 0; event < 1'000; ++event)
        counter.increase();
    EXPECT_EQ(callbacks, 200);
    EXPECT_EQ(writes.take(name), 0) << "no write while the events come";

    // take() empties its tally, so the polls are added up.
    int written = 0;
    ASSERT_TRUE(support::waitUntil([&] { return (written += writes.take(name)) > 0; }));
    EXPECT_EQ(written, 1);
    EXPECT_EQ(QSettings().value("burst").toInt(), 1'000);
}

TEST(EventCounter, ACountThatChangedIsStoredWhenTheCounterGoes)
{
    auto counter = std::make_unique<EventCounter>(3, "going", nullptr, EventCounter::CountEveryCall, 100);
    for (int event = 0; event < 8; ++event)
        counter->increase();
    // The destructor stores the 8.
    counter.reset();
    EXPECT_EQ(EventCounter(3, "going", {}, EventCounter::CountEveryCall, 100).count(), 8);
}

} // namespace
