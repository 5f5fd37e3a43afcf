#pragma once

#include <chrono>
#include <map>
#include <mutex>
#include <string>

namespace corvane::http {

/// The resources whose servers answered that they are busy, each with the time before which it is not asked for again.
/// Shared by every copy of a context, so that a download of the resource begun later waits too. Any thread may call.
class BusyResources
{
public:
    using Clock = std::chrono::steady_clock;

    /// Keeps the later of the time already noted and `until`.
    void note(const std::string& url, Clock::time_point until);
    /// The time before which `url` is not to be asked for; one in the past if none was noted.
    Clock::time_point until(const std::string& url);

private:
    std::mutex m_mutex;
    std::map<std::string, Clock::time_point> m_until;
};

} // namespace corvane::http
