#pragma once

#include <string>

namespace corvane::tiktokhttpreceiver {

/// What the remote settings can change about the plain HTTP requests to the service.
struct Settings
{
    /// The built-in values.
    Settings();
    Settings(std::string userAgent, std::string loginRequiredButtonPageKey);

    bool isValid() const;

    std::string userAgent;
    /// A text whose presence in a post's page means that the service asks for a log-in.
    std::string loginRequiredButtonPageKey;
};

/// Reads "tiktok" / "httpreceiver" of the settings document, with the user agent meant for the country.
/// Throws the JSON library's errors; the result may still be invalid.
Settings parseSettings(const std::string& document, const std::string& countryCode);

} // namespace corvane::tiktokhttpreceiver
