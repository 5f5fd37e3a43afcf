#include <corvane/tiktok/receiver/ReceiverSettings.h>

#include <corvane/utils/Logger.h>

#include <boost/core/demangle.hpp>
#include <boost/exception/diagnostic_information.hpp>
#include <nlohmann/json.hpp>

namespace corvane::tiktokreceiver {
namespace {

template <typename Settings>
Settings parseOr(const std::string& text, Settings (*makeDefault)())
{
    const Logger log("Core");
    try {
        if (!text.empty()) {
            if (auto settings = nlohmann::json::parse(text).get<Settings>(); settings.isValid())
                return settings;
        }
    } catch (...) {
        log.error("parseSettingsOrGetDefault: can't parse settings json\nDst type: %1%\nException: %2%Content: %3%",
                  boost::core::demangle(typeid(Settings).name()), boost::current_exception_diagnostic_information(),
                  text);
    }
    log.info("parseSettingsOrGetDefault: use default settings");
    return makeDefault();
}

} // namespace

void parseSettingsOrGetDefault(const std::string& settingsText, JsonParserSettings& settings)
{
    settings = parseOr(settingsText, &defaultJsonParserSettings);
}

void parseSettingsOrGetDefault(const std::string& settingsText, WebEngineViewWrapperSettings& settings)
{
    settings = parseOr(settingsText, &defaultWebEngineViewWrapperSettings);
}

} // namespace corvane::tiktokreceiver
