#include <corvane/http/url/Url.h>
#include <corvane/tiktok/receiver/PageData.h>
#include <corvane/tiktok/receiver/PageUrls.h>
#include <corvane/tiktok/receiver/Utils.h>

#include <gmock/gmock.h>

namespace corvane::tiktokreceiver {
namespace {

const std::string web = "https://www.tiktok.com";
const std::string shortLinks = "https://vm.tiktok.com";

TEST(Links, OnlyVideoPagesAndShortLinksNameOnePost)
{
    for (const std::string& link : {web + "/@some.user_1/video/123", web + "/@a/video/1/",
                                    web + "/@a/video/1?lang=en#x", web + ":443/@a/video/1", shortLinks + "/ZMabc123/",
                                    // A host name has no case, and a trailing dot names the same host.
                                    std::string("https://WWW.TIKTOK.COM/@a/video/1"), web + "./@a/video/1",
                                    std::string("https://Vm.TikTok.Com./ZMabc123/")})
        EXPECT_TRUE(Utils::classifyUrl(link)) << link;

    for (const std::string& link :
         {web, web + "/@a", web + "/@Alice/video/1", web + "/@/video/1", web + "/a/video/1", web + "/@a/video/",
          web + "/@a/video/1x", web + "/@a/photo/1", web + "/ZMabc/", web + ".evil.example/@a/video/1",
          web + "@evil.example/@a/video/1", shortLinks + "/ZMabc", shortLinks + "/ZM-abc/", shortLinks + "/ZM/abc",
          std::string("https://m.tiktok.com/@a/video/1"), web + "../@a/video/1"})
        EXPECT_FALSE(Utils::classifyUrl(link)) << link;
}

TEST(Links, OnlyPlainHttpsIsParsed)
{
    http::Url url;
    ASSERT_TRUE(Utils::parseHttpsUrl(web + "/tag/cats", url));

    for (const char* text : {"", "http://a.example/", "HTTPS://a.example/", "https://a.example/é",
                             "https://a.example/\n", "https://a.example/a b"})
        EXPECT_FALSE(Utils::parseHttpsUrl(text, url)) << text;
    EXPECT_EQ(url.path(), "/tag/cats");

    // Its host is the one that the resolver and the certificate know.
    ASSERT_TRUE(Utils::parseHttpsUrl("https://WWW.TikTok.com.:443/@A/video/1?q=B.", url));
    EXPECT_EQ(url.text(), "https://www.tiktok.com:443/@A/video/1?q=B.");
    EXPECT_EQ(Utils::plainLink("https://WWW.TIKTOK.COM./@a/video/1"), web + "/@a/video/1");
    EXPECT_EQ(Utils::plainLink("not a link"), "not a link");
}

TEST(PageUrls, EncodeNamesAsTheServiceDoes)
{
    EXPECT_EQ(videoPageUrl("a.b", "1"), web + "/@a.b/video/1");
    EXPECT_EQ(challengePageUrl("my_tag é"), web + "/tag/my%EF%BC%BFtag%20%C3%A9");
    EXPECT_EQ(musicPageUrl("My Song (live)", "9"), web + "/music/My-Song--live--9");
    EXPECT_EQ(Utils::toUrlSlug("é_«я»\u3000😀/"), "é--я--😀-");
    // No address holds a NUL, ESC, DEL, C1 control or a turn of the reading order.
    EXPECT_EQ(Utils::toUrlSlug(std::string("a\0b\x1b\x7f\xC2\x9b\u202e", 10) + "c"), "a-b----c");
}

TEST(AvatarId, IsTheStartOfTheFileName)
{
    const std::pair<const char*, const char*> cases[] = {
        {"https://c.example/av/abc1~l.jpeg?from=/x/y.z", "abc1"},
        {"https://c.example/abc1.jpeg", "abc1"},
        {"https://c.example/.jpeg", ""},
        {"abc.jpeg", ""},
        {"/no/dot", ""},
        {"", ""},
    };
    for (const auto& [url, id] : cases)
        EXPECT_EQ(Utils::avatarIdFromUrl(url), id) << url;
}

TEST(PageData, ThePostIsCutFromTheFirstShapeThatHoldsOne)
{
    const std::pair<const char*, const char*> cases[] = {
        {R"("ItemModule":{"1":{"id":"b"}} "itemStruct":{"desc":"\"}{","v":{}},"x":{})", R"({"desc":"\"}{","v":{}})"},
        {R"("items":[{"id":"a"},{"id":"b"}] "itemStruct":{"never":"closed")", R"({"id":"a"})"},
        {R"(<p>"ItemModule":{"71":{"id":"é"}}</p>)", R"({"id":"é"})"},
        {R"("ItemModule":{"x":{"id":"a"}})", ""},
    };
    for (const auto& [page, item] : cases)
        EXPECT_EQ(extractItemJsonFromPage(page), item) << page;

    const std::string tag = R"(<script id="__UNIVERSAL_DATA_FOR_REHYDRATION__")";
    const std::pair<std::string, const char*> pages[] = {
        {"{} " + tag + "\n type=\"application/json\">{\"a\":1}", R"({"a":1})"},
        {tag + "type=\"application/json\">{\"a\":1} " + tag + "\ttype=\"application/json\">{\"b\":2}", R"({"b":2})"},
        {tag + " type=\"text/javascript\">{\"a\":1}", ""},
        {tag + " ", ""},
    };
    for (const auto& [page, data] : pages)
        EXPECT_EQ(extractUniversalDataJson(page), data) << page;
}

} // namespace
} // namespace corvane::tiktokreceiver
