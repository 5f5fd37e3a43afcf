#include <corvane/tiktok/webview/ReceiverError.h>
#include <corvane/tiktok/webview/WebEngineViewWrapperSettings.h>

#include <nlohmann/json.hpp>

namespace corvane::tiktokreceiver {
namespace {

using nlohmann::json;

/// Reads a complete section, changed by a JSON merge patch.
WebEngineViewWrapperSettings readPatched(const char* patch)
{
    json section = json::parse(R"({
        "urlMasksForJSInjection": ["mask"], "pageJsonKeys": ["main", "other"], "pageOptionalInfoJsonKeys": ["info"],
        "refreshButtonSearchRegexs": ["button"], "captchaPageKey": "captcha", "unknown": 1,
        "JavaScripts": {
            "overloadXMLHttpRequests": "1", "overloadFetch": "2", "defineReturnResponsesArrayFunctions": "3",
            "getFeedResponsesArray": "4", "getLikedResponsesArray": "5", "getFavoritesResponsesArray": "6",
            "switchToLikedPage": "7", "switchToFavoritesPage": "8", "getContentSourceInfo": "9"}})");
    section.merge_patch(json::parse(patch));
    json document;
    document["tiktok"]["WebEngineViewWrapper"] = section;
    return document.get<WebEngineViewWrapperSettings>();
}

TEST(WebViewSettings, ReadsEveryMember)
{
    const WebEngineViewWrapperSettings expected{
        {"mask"}, {"main", "other"}, {"info"}, {"button"}, "captcha", {"1", "2", "3", "4", "5", "6", "7", "8", "9"}};
    EXPECT_EQ(readPatched("{}"), expected);
    EXPECT_TRUE(expected.isValid());
    EXPECT_TRUE(defaultWebEngineViewWrapperSettings().isValid());
}

TEST(WebViewSettings, AnIncompleteSectionIsInvalidAndAMalformedOneThrows)
{
    for (const char* patch : {R"({"captchaPageKey": null})", R"({"captchaPageKey": 5})", R"({"JavaScripts": []})",
                              R"({"JavaScripts": {"overloadFetch": null}})", R"({"pageJsonKeys": ["x", ""]})",
                              R"({"JavaScripts": {"getContentSourceInfo": 1}})", R"({"urlMasksForJSInjection": []})"})
        EXPECT_FALSE(readPatched(patch).isValid()) << patch;

    EXPECT_THROW(readPatched(R"({"pageJsonKeys": null})"), json::out_of_range);
    EXPECT_THROW(readPatched(R"({"JavaScripts": null})"), json::out_of_range);
    EXPECT_THROW(readPatched(R"({"refreshButtonSearchRegexs": [1]})"), json::type_error);
    EXPECT_THROW(json::array().get<WebEngineViewWrapperSettings>(), json::parse_error);
}

TEST(ReceiverError, KeepsTheNumbersThatCallersRelyOn)
{
    EXPECT_EQ(make_error_code(2), Error::Cancelled);
    EXPECT_NE(std::error_code(2, std::generic_category()), Error::Cancelled);
    EXPECT_EQ(make_error_code(12).message(), "Can't authorize in authorized state");
    EXPECT_EQ(make_error_code(13), Error::ContentSourceNotFound);
    EXPECT_EQ(make_error_code(14), Error::PostNotFound);
    EXPECT_EQ(make_error_code(15).message(), "Unsuported error");
}

} // namespace
} // namespace corvane::tiktokreceiver
