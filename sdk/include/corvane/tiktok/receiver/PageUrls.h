#pragma once

#include <string>
#include <vector>

namespace corvane::tiktokreceiver {

/// The root of the service's web site, without a closing slash.
const std::string& siteRootUrl();

/// The pages that are tried in turn to open a visitor's session.
const std::vector<std::string>& startPageUrls();

std::string userPageUrl(const std::string& uniqueId);
std::string videoPageUrl(const std::string& author, const std::string& id);
std::string challengePageUrl(const std::string& name);
std::string musicPageUrl(const std::string& title, const std::string& id);

} // namespace corvane::tiktokreceiver
