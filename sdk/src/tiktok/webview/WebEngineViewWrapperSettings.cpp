#include <corvane/tiktok/webview/WebEngineViewWrapperSettings.h>

#include "records/JsonFields.h"

#include <corvane/Addresses.h>

namespace corvane::tiktokreceiver {

namespace {

using Texts = std::vector<std::string>;

bool isFilled(const Texts& texts)
{
    return !texts.empty() && std::ranges::none_of(texts, &std::string::empty);
}

} // namespace

bool WebEngineViewWrapperSettings::isValid() const
{
    return !captchaPageKey.empty() && javaScripts.isValid() && isFilled(urlMasksForJSInjection) &&
           isFilled(pageJsonKeys) && isFilled(pageOptionalInfoJsonKeys) && isFilled(refreshButtonSearchRegexs);
}

WebEngineViewWrapperSettings defaultWebEngineViewWrapperSettings()
{
    const std::string web = addresses::serviceDomain;
    const std::string cdn = addresses::serviceCdnDomain;
    return {
        .urlMasksForJSInjection = {web + "/api/user/detail/", web + "/api/challenge/detail/",
                                   web + "/api/music/detail/", cdn + "/tiktok/common/init",
                                   web + "/node/common/shape-init", web + "/acrawler/webmssdk", web + "/ttwid/check/",
                                   web + "/api/policy/notice", web + "/passport/web/account/info",
                                   web + "/node/share/discover", "webmssdk.js"},
        .pageJsonKeys = {R"("pageProps":)", R"(window\['SIGI_STATE'\]=)",
                         R"(<script id="SIGI_STATE" type="application/json">)"},
        .pageOptionalInfoJsonKeys = {R"(<script id="__UNIVERSAL_DATA_FOR_REHYDRATION__" type="application/json">)"},
        .refreshButtonSearchRegexs = {R"((ewerbqq4\s*\S*Button\s*\S*StyledButton ebef5j00))",
                                      R"((e1jj6n0n4\s*\S*Button\s*\S*StyledButton ebef5j00))",
                                      R"((emuynwa3\s*\S*Button-StyledButton ehk74z00))"},
        .captchaPageKey = "user_verify_page_description",
        .javaScripts = defaultJavaScripts(),
    };
}

void from_json(const nlohmann::json& document, WebEngineViewWrapperSettings& settings)
{
    tiktokutils::requireObject(document, "WebEngineViewWrapperSettings");
    const nlohmann::json& section = document.at("tiktok").at("WebEngineViewWrapper");
    WebEngineViewWrapperSettings read;
    section.at("urlMasksForJSInjection").get_to(read.urlMasksForJSInjection);
    section.at("pageJsonKeys").get_to(read.pageJsonKeys);
    section.at("pageOptionalInfoJsonKeys").get_to(read.pageOptionalInfoJsonKeys);
    section.at("refreshButtonSearchRegexs").get_to(read.refreshButtonSearchRegexs);
    read.captchaPageKey = tiktokutils::textOf(section, "captchaPageKey");
    section.at("JavaScripts").get_to(read.javaScripts);
    settings = std::move(read);
}

} // namespace corvane::tiktokreceiver
