#pragma once

#include <corvane/tiktok/records/JsonParserSettings.h>
#include <corvane/tiktok/webview/WebEngineViewWrapperSettings.h>

namespace corvane::tiktokreceiver {

/// Reads one record out of the remote settings document, all or nothing: if its section is missing,
/// malformed or incomplete, `settings` becomes the built-in default and the log says why. Never throws.
void parseSettingsOrGetDefault(const std::string& settingsText, JsonParserSettings& settings);
void parseSettingsOrGetDefault(const std::string& settingsText, WebEngineViewWrapperSettings& settings);

} // namespace corvane::tiktokreceiver
