#pragma once

#include <chrono>
#include <ctime>
#include <string>

namespace boost::posix_time {
class ptime;
}

// Local-time texts and day boundaries. A `ptime` is taken as UTC.

namespace corvane::utils {

/// The local time in a `strftime` format; empty for a time that has no local form.
std::string timeText(std::time_t time, const std::string& format);
std::string timeText(std::chrono::system_clock::time_point time, const std::string& format);
std::string timeText(const boost::posix_time::ptime& time, const std::string& format);

/// The local time as "20240131_235959".
std::string timeStampText(std::chrono::system_clock::time_point time);
std::string timeStampText(const boost::posix_time::ptime& time);
std::string nowTimeStampText();

/// "1h2m5s", without the parts that are zero; empty below one second.
std::string durationText(std::chrono::system_clock::duration duration);

/// Reads the fields as local standard time, in summer too. Fields out of range carry over.
std::chrono::system_clock::time_point makeTimePoint(int year, int month, int day, int hour, int minute, int second);

/// The local midnight that begins the day of `time`, and the one that begins the day after.
std::time_t dayStart(std::time_t time);
std::time_t nextDayStart(std::time_t time);

} // namespace corvane::utils
