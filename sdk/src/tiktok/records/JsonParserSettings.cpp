#include <corvane/tiktok/records/JsonParserSettings.h>

#include "records/JsonFields.h"

namespace corvane::tiktokreceiver {

JsonParserSettings::JsonParserSettings(JsonPaths account, JsonPaths publications, JsonPaths publicationsReceivingStatus,
                                       ContentSourceJsonPaths contentSource)
    : m_account(std::move(account)),
      m_publications(std::move(publications)),
      m_publicationsReceivingStatus(std::move(publicationsReceivingStatus)),
      m_contentSource(std::move(contentSource))
{}

bool JsonParserSettings::isValid() const
{
    return !m_account.empty() && !m_publications.empty() && !m_publicationsReceivingStatus.empty() &&
           !m_contentSource.user.empty() && !m_contentSource.challenge.empty() && !m_contentSource.music.empty();
}

JsonParserSettings defaultJsonParserSettings()
{
    const std::string scope = "__DEFAULT_SCOPE__";
    const JsonPath root;

    JsonPaths account{
        JsonPath{"AppContext", "appContext", "$user"},
        JsonPath{"AppContext", "appContext", "user"},
        JsonPath{scope, "webapp.app-context", "user"},
    };
    JsonPaths publications{
        JsonPath{"items"},
        JsonPath{"itemList"},
        JsonPath{"ItemModule"},
        JsonPath{scope, "webapp.user-post-list", "itemList"},
    };
    JsonPaths receivingStatus{
        JsonPath{"ItemList", "user-post"},
        JsonPath{"ItemList", "challenge"},
        JsonPath{"ItemList", "music"},
        JsonPath{scope, "webapp.user-post-list"},
        root,
    };
    JsonPaths user{
        JsonPath{"userInfo"},
        JsonPath{"UserModule"},
        JsonPath{scope, "webapp.user-detail", "userInfo"},
        root,
    };
    JsonPaths challenge{
        JsonPath{"challengeInfo"},
        JsonPath{"ChallengePage", "challengeInfo"},
        JsonPath{scope, "desktop.challengePage.challengeDetail", "challengeInfo"},
        root,
    };
    JsonPaths music{
        JsonPath{"musicInfo"},
        JsonPath{"MusicModule", "musicInfo"},
        JsonPath{scope, "desktop.musicPage.musicDetail", "musicInfo"},
        JsonPath{scope, "webapp.music-detail", "musicInfo"},
        root,
    };
    return {std::move(account),
            std::move(publications),
            std::move(receivingStatus),
            {std::move(user), std::move(challenge), std::move(music)}};
}

void from_json(const nlohmann::json& document, JsonParserSettings& settings)
{
    tiktokutils::requireObject(document, "JsonParserSettings");
    const auto& section = document.at("tiktok").at("JsonParserSettings");
    const auto& sources = section.at("ContentSourceJsonPaths");

    ContentSourceJsonPaths contentSource;
    sources.at("user").get_to(contentSource.user);
    sources.at("challenge").get_to(contentSource.challenge);
    sources.at("music").get_to(contentSource.music);
    settings = {section.at("AccountJsonPaths").get<JsonPaths>(), section.at("PublicationsJsonPaths").get<JsonPaths>(),
                section.at("PublicationsReceivingStatusJsonPaths").get<JsonPaths>(), std::move(contentSource)};
}

} // namespace corvane::tiktokreceiver
