/*
 * Checks the time, day and duration texts of the utilities. The fixture puts the process into
 * Central European time before each of its tests, so the expected local texts hold on a machine of
 * whatever zone; the duration test depends on no zone.
 */
#include <corvane/utils/Time.h>

#include <boost/date_time/posix_time/ptime.hpp>
#include <gtest/gtest.h>

using namespace corvane::utils;
using namespace std::chrono_literals;

namespace {

class CentralEuropeanTime : public testing::Test
{
protected:
    CentralEuropeanTime()
    {
        // The rule itself is given, so no zone database is needed: UTC+1, with summer time from
        // the last Sunday of March to the last Sunday of October.
        setenv("TZ", "CET-1CEST,M3.5.0,M10.5.0/3", 1);
        tzset();
    }
};

TEST_F(CentralEuropeanTime, TextsAreLocal)
{
    EXPECT_EQ(timeStampText(std::chrono::system_clock::time_point()), "19700101_010000");
    EXPECT_EQ(timeStampText(boost::posix_time::ptime({2024, 7, 1})), "20240701_020000");
    // 30 February runs over into March: 2024 has 29 days in February, so the 30th becomes 1 March.
    EXPECT_EQ(timeStampText(makeTimePoint(2024, 2, 30, 0, 0, 0)), "20240301_000000");
    EXPECT_EQ(timeStampText(boost::posix_time::ptime()), "");
    EXPECT_EQ(timeText(std::numeric_limits<std::time_t>::max(), "%Y"), "");
}

TEST_F(CentralEuropeanTime, DaysBeginAtMidnightWhenTheClocksChange)
{
    // In 2024, 31 March has 23 hours and 27 October has 25, so stepping 24 hours on from midnight
    // would miss the next one. The hours 0 and 12 lie on either side of each change.
    const std::tuple<int, int, const char*, const char*> cases[] = {
        {3, 31, "03-31 00:00:00", "04-01 00:00:00"},
        {10, 27, "10-27 00:00:00", "10-28 00:00:00"},
        {12, 31, "12-31 00:00:00", "01-01 00:00:00"},
    };
    for (const auto& [month, day, start, nextStart] : cases) {
        for (const int hour : {0, 12}) {
            const auto time = std::chrono::system_clock::to_time_t(makeTimePoint(2024, month, day, hour, 30, 5));
            EXPECT_EQ(timeText(dayStart(time), "%m-%d %T"), start);
            EXPECT_EQ(timeText(nextDayStart(time), "%m-%d %T"), nextStart);
        }
    }
}

TEST(DurationText, LeavesOutWhatIsZero)
{
    EXPECT_EQ(durationText(3725s), "1h2m5s");
    // Fractions of a second are cut, not rounded, and hours do not roll over into days.
    EXPECT_EQ(durationText(30h + 1900ms), "30h1s");
    EXPECT_EQ(durationText(500ms), "");
    EXPECT_EQ(durationText(-5min), "");
}

} // namespace
