#pragma once

#include <nlohmann/json_fwd.hpp>

#include <string>
#include <vector>

namespace corvane::tiktokreceiver {

/// The keys to follow from the root of a document. The empty path is the root itself.
using JsonPath = std::vector<std::string>;

/// Alternative paths to the same thing; the first that can be followed wins.
using JsonPaths = std::vector<JsonPath>;

/// Where the info object of an account, a hashtag and a track lies.
struct ContentSourceJsonPaths
{
    JsonPaths user;
    JsonPaths challenge;
    JsonPaths music;
};

/// Tells the JsonParser where the objects of interest lie. The service delivers the same data in several
/// document shapes and adds new ones, so the remote settings can replace the built-in paths.
class JsonParserSettings
{
public:
    JsonParserSettings() = default;
    JsonParserSettings(JsonPaths account, JsonPaths publications, JsonPaths publicationsReceivingStatus,
                       ContentSourceJsonPaths contentSource);

    /// True when every list offers at least one path.
    bool isValid() const;

    const JsonPaths& accountJsonPaths() const { return m_account; }
    const JsonPaths& publicationsJsonPaths() const { return m_publications; }
    const JsonPaths& publicationsReceivingStatusJsonPaths() const { return m_publicationsReceivingStatus; }
    const JsonPaths& userJsonPaths() const { return m_contentSource.user; }
    const JsonPaths& challengeJsonPaths() const { return m_contentSource.challenge; }
    const JsonPaths& musicJsonPaths() const { return m_contentSource.music; }
    const ContentSourceJsonPaths& contentSourceJsonPaths() const { return m_contentSource; }

private:
    JsonPaths m_account;
    JsonPaths m_publications;
    JsonPaths m_publicationsReceivingStatus;
    ContentSourceJsonPaths m_contentSource;
};

JsonParserSettings defaultJsonParserSettings();

/// Reads "tiktok" / "JsonParserSettings" of the whole settings document; throws the JSON library's errors.
void from_json(const nlohmann::json& document, JsonParserSettings& settings);

} // namespace corvane::tiktokreceiver
