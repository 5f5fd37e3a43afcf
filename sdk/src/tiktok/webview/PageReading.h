#pragma once

#include <corvane/tiktok/receiver/PageJsons.h>
#include <corvane/tiktok/webview/WebEngineViewWrapperSettings.h>

namespace corvane::tiktokreceiver {

/// What became of one page load.
struct PageVerdict
{
    HtmlPageType type = HtmlPageType::Undefined;
    PageJsons jsons;

    bool loaded() const { return type != HtmlPageType::Undefined && type != HtmlPageType::NotFound; }
};

/// Tells content from a captcha, and cuts the JSON texts out. A bad pattern counts as a failed load.
PageVerdict judgePage(const std::string& url, const std::string& html, const WebEngineViewWrapperSettings& settings);

/// The class list of the page's refresh button.
std::optional<std::string> findRefreshButton(const std::string& html, const WebEngineViewWrapperSettings& settings);

} // namespace corvane::tiktokreceiver
