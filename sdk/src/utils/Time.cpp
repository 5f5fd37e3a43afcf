/*
 * Turns points in time and durations into text and finds the local midnights around a time. The
 * timeText overloads reduce their input to a time_t and meet in the first one, which formats it in
 * the local time zone; the time stamps are the same path with a fixed format.
 */
#include <corvane/utils/Time.h>

#include <boost/date_time/posix_time/conversion.hpp>

#include <iomanip>
#include <sstream>

namespace corvane::utils {

namespace {

using std::chrono::system_clock;

// Gives 20240305_140709 for 5 March 2024, 14:07:09.
constexpr const char* timeStampFormat = "%Y%m%d_%H%M%S";

std::time_t localMidnight(std::time_t time, int daysLater)
{
    std::tm local{};
    localtime_r(&time, &local);
    // Midnight may lie on the other side of a change to or from daylight saving time.
    std::tm midnight{
        .tm_mday = local.tm_mday + daysLater, .tm_mon = local.tm_mon, .tm_year = local.tm_year, .tm_isdst = -1};
    // mktime carries surplus days over, so 31 January plus one day, passed as day 32, becomes 1
    // February. It also works out daylight saving time for the new date, which adding 24 hours
    // would miss on days of 23 or 25 hours.
    return std::mktime(&midnight);
}

} // namespace

std::string timeText(std::time_t time, const std::string& format)
{
    std::tm local{};
    if (!localtime_r(&time, &local))
        return {};
    std::ostringstream text;
    text << std::put_time(&local, format.c_str());
    return std::move(text).str();
}

std::string timeText(system_clock::time_point time, const std::string& format)
{
    return timeText(system_clock::to_time_t(time), format);
}

std::string timeText(const boost::posix_time::ptime& time, const std::string& format)
{
    // The conversion counts seconds since 1970 without regard to a time zone, so the ptime has to
    // be in UTC to come out as the right local time. Special values such as not_a_date_time give
    // an empty text.
    return time.is_special() ? std::string() : timeText(boost::posix_time::to_time_t(time), format);
}

std::string timeStampText(system_clock::time_point time)
{
    return timeText(time, timeStampFormat);
}

std::string timeStampText(const boost::posix_time::ptime& time)
{
    return timeText(time, timeStampFormat);
}

std::string nowTimeStampText()
{
    return timeStampText(system_clock::now());
}

std::string durationText(system_clock::duration duration)
{
    // Parts that are zero are left out: 3605 seconds give "1h5s", and 25 hours stay "25h".
    // Negative durations and those under a second give an empty text.
    const std::chrono::hh_mm_ss parts(std::max(duration, system_clock::duration::zero()));
    const auto part = [](auto amount, char unit) {
        return amount.count() > 0 ? std::to_string(amount.count()) + unit : std::string();
    };
    return part(parts.hours(), 'h') + part(parts.minutes(), 'm') + part(parts.seconds(), 's');
}

system_clock::time_point makeTimePoint(int year, int month, int day, int hour, int minute, int second)
{
    std::tm local{.tm_sec = second,
                  .tm_min = minute,
                  .tm_hour = hour,
                  .tm_mday = day,
                  .tm_mon = month - 1,
                  .tm_year = year - 1900};
    return system_clock::from_time_t(std::mktime(&local));
}

std::time_t dayStart(std::time_t time)
{
    return localMidnight(time, 0);
}

std::time_t nextDayStart(std::time_t time)
{
    return localMidnight(time, 1);
}

} // namespace corvane::utils
