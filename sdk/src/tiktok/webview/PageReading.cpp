#include "webview/PageReading.h"

#include "webview/WebViewLog.h"

#include <corvane/utils/JsonExtraction.h>
#include <corvane/utils/Regex.h>

namespace corvane::tiktokreceiver {

namespace {

std::optional<std::string> cutFirstJson(const std::string& html, const std::vector<std::string>& patterns)
{
    for (const std::string& pattern : patterns) {
        if (std::string json = extractJsonObjectAfterMatch(html, pattern); !json.empty())
            return json;
    }
    return std::nullopt;
}

std::optional<std::string> firstGroup(const std::string& html, const std::string& pattern)
{
    try {
        if (std::string group = regexSearchGroup(html, pattern); !group.empty())
            return group;
    } catch (const std::exception& error) {
        webViewLog().error("hasRefreshButton: can't search for '%1%': %2%", pattern, error.what());
    }
    return std::nullopt;
}

} // namespace

PageVerdict judgePage(const std::string& url, const std::string& html, const WebEngineViewWrapperSettings& settings)
{
    if (html.find(settings.captchaPageKey) != std::string::npos) {
        webViewLog().warning("loadPageImpl: got a captcha for '%1%'", url);
        return {HtmlPageType::Captcha};
    }

    try {
        auto main = cutFirstJson(html, settings.pageJsonKeys);
        auto info = cutFirstJson(html, settings.pageOptionalInfoJsonKeys);
        if (main || info)
            return {HtmlPageType::Content, {std::move(main).value_or(""), std::move(info)}};
    } catch (const std::exception& error) {
        webViewLog().error("loadPageImpl: can't cut the json of '%1%': %2%", url, error.what());
        return {};
    }
    webViewLog().warning("loadPageImpl: empty json for '%1%'", url);
    return {HtmlPageType::EmptyJson};
}

std::optional<std::string> findRefreshButton(const std::string& html, const WebEngineViewWrapperSettings& settings)
{
    for (const std::string& pattern : settings.refreshButtonSearchRegexs) {
        if (auto classList = firstGroup(html, pattern)) {
            webViewLog().info("hasRefreshButton: refresh button was found for class name = \"%1%\"", *classList);
            return classList;
        }
    }
    webViewLog().info("hasRefreshButton: refresh button not found");
    return std::nullopt;
}

} // namespace corvane::tiktokreceiver
