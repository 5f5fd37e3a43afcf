#pragma once

#include <corvane/tiktok/webview/JavaScripts.h>

#include <nlohmann/json_fwd.hpp>

#include <string>
#include <vector>

namespace corvane::tiktokreceiver {

/// What the web view must know about the service's pages. The remote settings can replace it whole.
struct WebEngineViewWrapperSettings
{
    /// A page gets the capture scripts at its first GET request whose URL contains one of these.
    std::vector<std::string> urlMasksForJSInjection;
    /// Regular expressions for what stands before the page's main JSON object, tried in order.
    std::vector<std::string> pageJsonKeys;
    /// The same for the page's second JSON object.
    std::vector<std::string> pageOptionalInfoJsonKeys;
    /// Regular expressions whose first group is the class list of the button that retries a failed list.
    std::vector<std::string> refreshButtonSearchRegexs;
    /// A text that only a captcha page contains.
    std::string captchaPageKey;
    JavaScripts javaScripts;

    /// True if no list and no text is empty.
    bool isValid() const;
    bool operator==(const WebEngineViewWrapperSettings&) const = default;
};

WebEngineViewWrapperSettings defaultWebEngineViewWrapperSettings();

/// Reads the section "WebEngineViewWrapper" out of the whole settings document. Throws the JSON
/// library's exceptions, and then leaves `settings` as it was.
void from_json(const nlohmann::json& document, WebEngineViewWrapperSettings& settings);

} // namespace corvane::tiktokreceiver
