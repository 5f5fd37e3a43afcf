#pragma once

#include <corvane/utils/Logger.h>

#include <boost/exception/diagnostic_information.hpp>

#include <chrono>
#include <memory>
#include <optional>

// What all parts of the downloader core share.

namespace corvane::dravelin {

class ApplicationContextImpl;

/// The context owns its parts, and items may outlive it, so all of them hold it weakly.
using WeakContext = std::weak_ptr<ApplicationContextImpl>;

inline Logger coreLogger(std::string className)
{
    return Logger("downloader", std::move(className));
}

/// The description of the exception that is being handled.
inline std::string exceptionText()
{
    return boost::current_exception_diagnostic_information();
}

/// Seconds since 1970.
inline std::int64_t currentDate()
{
    using namespace std::chrono;
    return duration_cast<seconds>(system_clock::now().time_since_epoch()).count();
}

/// Makes `date` the value of `earliest` if it is earlier, or if there is none yet.
inline void lowerTo(std::optional<std::int64_t>& earliest, std::int64_t date)
{
    earliest = std::min(earliest.value_or(date), date);
}

} // namespace corvane::dravelin
