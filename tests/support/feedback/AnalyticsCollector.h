#pragma once

#include "HttpClient.h"

#include <support/Nginx.h>

namespace support {

/// Creates `Feedback::Analytics`, for the application "My App" 2.1/x with the client id "abc", and an nginx in the
/// place of the maker's collect endpoint.
class AnalyticsCollector
{
public:
    AnalyticsCollector();
    ~AnalyticsCollector();

    /// "<target> <User-Agent> <Cache-Control>" of each hit that was made since the last call to either function.
    std::vector<std::string> takeHits();
    /// The same hits as "<category>/<action>[/<label>][/<value>][/<properties>]", decoded.
    std::vector<std::string> takeEvents();

private:
    Nginx m_nginx;
    HttpClient m_client;
    std::size_t m_taken = 0;
};

} // namespace support
