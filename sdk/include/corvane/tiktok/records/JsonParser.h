#pragma once

#include <corvane/tiktok/records/JsonParserSettings.h>
#include <corvane/tiktok/records/Records.h>

namespace corvane::tiktokreceiver {

/// Turns the service's JSON texts into records. Any thread may call it.
///
/// A parse function throws when the text is not one JSON value or lacks what the record requires, and
/// then leaves its output as it was. One bad element fails a whole list, but for `parsePublicationList`.
class JsonParser
{
public:
    JsonParser() = delete;

    static void parseAccountDescription(const std::string& text, tiktokutils::AccountDescription& result);
    static void parseUserDescription(const std::string& text, tiktokutils::UserDescription& result);
    static void parseChallengeDescription(const std::string& text, tiktokutils::ChallengeDescription& result);
    static void parseMusicDescription(const std::string& text, tiktokutils::MusicDescription& result);
    static void parsePublicationDescription(const std::string& text, tiktokutils::PublicationDescription& result);
    static void parsePublicationDescriptions(const std::string& text, tiktokutils::PublicationDescriptions& result);
    /// Throws only when the text is not JSON or holds no list of posts; a post that cannot be read is left out.
    static void parsePublicationList(const std::string& text, tiktokutils::PublicationList& result);
    static void parsePublicationsReceivingStatus(const std::string& text,
                                                 tiktokutils::PublicationsReceivingStatusDescription& result);
    static void parseWebAppContextDescription(const std::string& text, tiktokutils::WebAppContextDescription& result);
    static void parseUserDescriptions(const std::string& text, tiktokutils::UserDescriptions& result);
    static void parseChallengeDescriptions(const std::string& text, tiktokutils::ChallengeDescriptions& result);
    static void parseMusicDescriptions(const std::string& text, tiktokutils::MusicDescriptions& result);

    /// The key paths are shared by the whole process and start as those of defaultJsonParserSettings().
    static void setAccountJsonPaths(JsonPaths paths);
    static void setPublicationsJsonPaths(JsonPaths paths);
    static void setPublicationsReceivingStatusJsonPaths(JsonPaths paths);
    static void setContentSourceJsonPaths(ContentSourceJsonPaths paths);

    static JsonPaths accountJsonPaths();
    static JsonPaths publicationsJsonPaths();
    static JsonPaths publicationsReceivingStatusJsonPaths();
    static ContentSourceJsonPaths contentSourceJsonPaths();
};

} // namespace corvane::tiktokreceiver
