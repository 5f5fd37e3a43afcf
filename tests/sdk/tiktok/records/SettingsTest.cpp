#include <corvane/tiktok/http/Settings.h>
#include <corvane/tiktok/receiver/ReceiverSettings.h>

#include <gmock/gmock.h>
#include <nlohmann/json.hpp>

namespace corvane::tiktokreceiver {
namespace {

using nlohmann::json;
using tiktokhttpreceiver::parseSettings;

const json document = json::parse(R"({"tiktok":{
    "httpreceiver":{"loginRequiredButtonPageKey":"marker","userAgents":{
        "default":{"operatingSystemSpecific":{"windows":"anywhere"}},
        "countrySpecific":[{"countryCodes":["FR"]},
                           {"countryCodes":[1,"DE"],"operatingSystemSpecific":{"windows":"first"}},
                           {"countryCodes":["DE"],"operatingSystemSpecific":{"windows":"second"}}]}},
    "JsonParserSettings":{"AccountJsonPaths":[[]],"PublicationsJsonPaths":[["a","b"]],
        "PublicationsReceivingStatusJsonPaths":[["s"]],
        "ContentSourceJsonPaths":{"user":[["u"]],"challenge":[["c"]],"music":[["m"]]}}}})");

/// The document with `patch` merged into "tiktok"; a null removes a key.
std::string patched(const char* patch)
{
    json result = document;
    result["tiktok"].merge_patch(json::parse(patch));
    return result.dump();
}

TEST(HttpSettings, ChooseTheUserAgentByCountry)
{
    const std::pair<const char*, const char*> cases[] = {
        {"DE", "first"}, {"de", "anywhere"}, {"US", "anywhere"}, {"", "anywhere"}};
    for (const auto& [country, userAgent] : cases)
        EXPECT_EQ(parseSettings(document.dump(), country).userAgent, userAgent) << country;

    EXPECT_THROW(parseSettings(document.dump(), "FR"), json::out_of_range);
    EXPECT_TRUE(parseSettings(document.dump(), "").isValid());
    EXPECT_FALSE(parseSettings(patched(R"({"httpreceiver":{"loginRequiredButtonPageKey":5}})"), "").isValid());
}

TEST(ReceiverSettings, EachRecordIsTakenOnItsOwn)
{
    JsonParserSettings parser;
    WebEngineViewWrapperSettings web;
    parseSettingsOrGetDefault(document.dump(), parser);
    parseSettingsOrGetDefault(document.dump(), web);

    const auto only = [](JsonPath path) { return JsonPaths{std::move(path)}; };
    EXPECT_EQ(parser.accountJsonPaths(), only({}));
    EXPECT_EQ(parser.publicationsJsonPaths(), only({"a", "b"}));
    EXPECT_EQ(parser.publicationsReceivingStatusJsonPaths(), only({"s"}));
    EXPECT_EQ(parser.userJsonPaths(), only({"u"}));
    EXPECT_EQ(parser.challengeJsonPaths(), only({"c"}));
    EXPECT_EQ(parser.musicJsonPaths(), only({"m"}));
    EXPECT_EQ(web, defaultWebEngineViewWrapperSettings());
}

TEST(ReceiverSettings, AnyFaultGivesTheWholeDefault)
{
    for (const std::string& text : {std::string(), std::string("[]"), "/* note */" + document.dump(),
                                    patched(R"({"JsonParserSettings":{"AccountJsonPaths":[]}})"),
                                    patched(R"({"JsonParserSettings":{"AccountJsonPaths":["flat"]}})"),
                                    patched(R"({"JsonParserSettings":{"ContentSourceJsonPaths":{"music":null}}})")}) {
        JsonParserSettings settings;
        parseSettingsOrGetDefault(text, settings);
        EXPECT_EQ(settings.publicationsJsonPaths(), defaultJsonParserSettings().publicationsJsonPaths()) << text;
    }
}

} // namespace
} // namespace corvane::tiktokreceiver
