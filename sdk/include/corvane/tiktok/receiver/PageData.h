#pragma once

#include <string>

namespace corvane::tiktokreceiver {

/// The desktop browser that the receivers present themselves as until the remote settings name another.
std::string defaultUserAgent();

/// The JSON object of the post that a post's page shows; empty when the page has none.
std::string extractItemJsonFromPage(const std::string& page);

/// The JSON object in the universal data block of a page; empty when the page has none.
std::string extractUniversalDataJson(const std::string& page);

} // namespace corvane::tiktokreceiver
