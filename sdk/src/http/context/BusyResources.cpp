#include <corvane/http/context/BusyResources.h>

#include <algorithm>

namespace corvane::http {

void BusyResources::note(const std::string& url, Clock::time_point until)
{
    const std::lock_guard lock(m_mutex);
    // Media addresses are signed for one file each: what has passed is dropped, so that they do not pile up.
    std::erase_if(m_until, [now = Clock::now()](const auto& entry) { return entry.second <= now; });
    Clock::time_point& noted = m_until[url];
    noted = std::max(noted, until);
}

BusyResources::Clock::time_point BusyResources::until(const std::string& url)
{
    const std::lock_guard lock(m_mutex);
    const auto found = m_until.find(url);
    return found == m_until.end() ? Clock::time_point() : found->second;
}

} // namespace corvane::http
