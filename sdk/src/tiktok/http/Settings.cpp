/*
 * Reads the user agent and the login key from a JSON settings document, or supplies built-in
 * defaults. The user agent depends on the visitor's country, with the document's default entry as
 * the fallback.
 */
#include <corvane/tiktok/http/Settings.h>

#include "records/JsonFields.h"

#include <corvane/tiktok/receiver/PageData.h>

namespace corvane::tiktokhttpreceiver {
namespace {

using tiktokutils::Json;

constexpr char defaultLoginRequiredButtonPageKey[] = "Button-StyledButtonFirst";

/// The service is always shown a Windows browser, whatever system the program runs on.
std::string operatingSystemSpecificUserAgent(const Json& entry)
{
    return entry.at("operatingSystemSpecific").at("windows").get<std::string>();
}

std::optional<std::string> countrySpecificUserAgent(const Json& userAgents, const std::string& countryCode)
{
    // Wrapped once as a JSON string, so that it is compared with the listed codes value to value.
    const Json wanted = countryCode;
    for (const Json& entry : userAgents.at("countrySpecific")) {
        const Json& codes = entry.at("countryCodes");
        // The first entry that lists the code wins: if two entries list "DE", the later one is
        // never read.
        if (std::find(codes.begin(), codes.end(), wanted) != codes.end())
            return operatingSystemSpecificUserAgent(entry);
    }
    return std::nullopt;
}

std::string selectUserAgent(const Json& userAgents, const std::string& countryCode)
{
    // Read before the country is looked at, so a document without a default entry throws even when
    // a country entry would match.
    std::string fallback = operatingSystemSpecificUserAgent(userAgents.at("default"));
    if (countryCode.empty())
        return fallback;
    return countrySpecificUserAgent(userAgents, countryCode).value_or(std::move(fallback));
}

} // namespace

Settings::Settings() : Settings(tiktokreceiver::defaultUserAgent(), defaultLoginRequiredButtonPageKey) {}

Settings::Settings(std::string userAgent, std::string loginRequiredButtonPageKey)
    : userAgent(std::move(userAgent)), loginRequiredButtonPageKey(std::move(loginRequiredButtonPageKey))
{}

bool Settings::isValid() const
{
    // Both texts are needed; applySettingsImpl() keeps the old settings if either is empty.
    return !userAgent.empty() && !loginRequiredButtonPageKey.empty();
}

Settings parseSettings(const std::string& document, const std::string& countryCode)
{
    // `section` refers into `root`, which must therefore live until the return. Malformed JSON or
    // a missing section throws, and the caller has to catch it.
    const Json root = Json::parse(document);
    const Json& section = root.at("tiktok").at("httpreceiver");
    return {selectUserAgent(section.at("userAgents"), countryCode),
            tiktokutils::textOf(section, "loginRequiredButtonPageKey")};
}

} // namespace corvane::tiktokhttpreceiver
