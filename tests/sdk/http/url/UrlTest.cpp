#include <corvane/Addresses.h>
#include <corvane/http/url/AddressRule.h>
#include <corvane/http/url/UriBuilder.h>
#include <corvane/http/url/Url.h>
#include <corvane/http/url/UrlText.h>

#include <gmock/gmock.h>

#include <algorithm>
#include <cctype>

using namespace corvane::http;
using namespace testing;

namespace {

using Cases = std::vector<std::pair<std::string, std::string>>;

std::string partsOf(const Url& url)
{
    return url.scheme() + '|' + url.userinfo() + '|' + url.host() + '|' + url.port() + '|' + url.path() + '|' +
           url.query() + '|' + url.fragment();
}

TEST(Url, GivesItsPartsAsWritten)
{
    const Cases cases = {
        {"https://u:p%40@Host:8443/@me/a%20b?x=1&y=/?#top", "https|u:p%40|Host|8443|/@me/a%20b|x=1&y=/?|top"},
        {"http://h", "http||h||||"},
        {"http://@h:?#f", "http||h||||f"},
        {"http://[::1]:80/p", "http||::1|80|/p||"},
        {"http://127.0.0.1:8080?q", "http||127.0.0.1|8080||q|"},
        {"http://1.2.3.4.example:81/p", "http||1.2.3.4.example|81|/p||"},
        {"http://h//a", "http||h||//a||"},
        {"mailto:a@b", "mailto||||a@b||"},
    };
    for (const auto& [text, parts] : cases) {
        EXPECT_TRUE(Url(text).parsed()) << text;
        EXPECT_EQ(partsOf(Url(text)), parts) << text;
    }
    EXPECT_EQ(Url("http://[::1]").bracketedHost(), "[::1]");
    EXPECT_EQ(Url("http://h?q#f").target(), "/?q");
}

TEST(Url, RefusesWhatIsNoAbsoluteUri)
{
    for (const char* text :
         {"", "/p", "//h/p", "h/p", "http://h/a b", "http://h/é", "http://h/\r\nX: y", "http://h:x/"}) {
        EXPECT_FALSE(Url(text).parsed()) << text;
        EXPECT_EQ(partsOf(Url(text)), "||||||") << text;
    }
}

TEST(Url, SurvivesCopiesAndAppends)
{
    Url first("http://h/p");
    Url copy = first;
    first = Url("ftp://other");
    EXPECT_EQ(partsOf(AppendToUrl(copy, "?q")), "http||h||/p|q|");
    EXPECT_FALSE(AppendToUrl(copy, " ").parsed());
}

TEST(Redirects, ResolveAsTheExamplesOfRfc3986)
{
    const Cases cases = {
        {"g:h", "g:h"},
        {"g", "http://a/b/c/g"},
        {"./g/", "http://a/b/c/g/"},
        {"/g", "http://a/g"},
        {"//g", "http://g"},
        {"?y", "http://a/b/c/d;p?y"},
        {"#s", "http://a/b/c/d;p?q#s"},
        {"", "http://a/b/c/d;p?q"},
        {".", "http://a/b/c/"},
        {"..", "http://a/b/"},
        {"../..", "http://a/"},
        {"../../../g", "http://a/g"},
        {"/./g", "http://a/g"},
        {"..g", "http://a/b/c/..g"},
        {"g;x=1/../y", "http://a/b/c/y"},
        {"g?y/../x", "http://a/b/c/g?y/../x"},
    };
    for (const auto& [reference, expected] : cases)
        EXPECT_EQ(BuildUrlFromHref("http://a/b/c/d;p?q", reference), expected) << reference;
}

TEST(Redirects, KeepSignedQueriesAndCopeWithLooseTexts)
{
    const std::string signedTarget = "/r//s?z=1&a=&z=%2f|[2]&u=http://x?y";
    EXPECT_EQ(BuildUrlFromHref("https://h/p?u=http://x?y#f", signedTarget), "https://h" + signedTarget);
    EXPECT_EQ(BuildUrlFromHref("https://h/ä/", "ö?ü"), "https://h/%C3%A4/%C3%B6?%C3%BC");
    EXPECT_EQ(BuildUrlFromHref("https://h", "c"), "https://h/c");
    EXPECT_EQ(BuildUrlFromHref("", "HTTP://X/y"), "http://X/y");
    EXPECT_THROW(BuildUrlFromHref("", "/y"), UriException);
}

TEST(UrlText, EncodesAndDecodes)
{
    EXPECT_EQ(UrlEncode("a b/ü-._~"), "a%20b%2F%C3%BC-._~");
    EXPECT_EQ(UrlDecode("a+b%20%e2%82%AC"), "a b €");
    EXPECT_EQ(UrlDecode("100%4"), "100%4");
    EXPECT_EQ(ParseQuery(" a=1&a=x+y;c=%41%2B&flag&d=e=f "),
              (Cases{{"a", "1"}, {"a", "x y"}, {"c", "A+"}, {"flag", ""}}));
}

TEST(UrlText, ClassifiesAndRewrites)
{
    EXPECT_EQ(ClassifyHref("https://" + std::string(50'000, 'x')), HrefKind::Absolute);
    EXPECT_EQ(ClassifyHref("//x/y"), HrefKind::RootRelative);
    EXPECT_EQ(ClassifyHref("http://"), HrefKind::Relative);
    EXPECT_EQ(CompleteSchemeRelativeUrl("//h/p"), "https://h/p");
    EXPECT_EQ(SwitchHostToM("https://www.h/p"), "https://m.h/p");
    EXPECT_EQ(SwitchHostToM("https://h/www.p"), "https://h/www.p");
    EXPECT_EQ(SwitchHostToWww("https://tom.x@m.h/"), "https://tom.x@www.h/");
    EXPECT_EQ(HttpToHttps("http://h/http://x"), "https://h/http://x");
    EXPECT_EQ(HttpsToHttp("http://h/https://x"), "http://h/https://x");

    std::string url = "http://h/a/./b/../c/";
    BuildUrl(url);
    EXPECT_EQ(url, "http://h/a/c/");
    url = "/../x";
    EXPECT_THROW(BuildUrl(url), UriException);
    EXPECT_EQ(url, "/../x");
}

TEST(UriBuilder, WritesBackANormalForm)
{
    const Cases cases = {
        {"S://u@H:1/%41/clip.mp4?id=7#t ", "S://u@H:1/%41/clip.mp4?id=7#t"},
        {"s://h?x=1", "s://h/?x=1"},
        {"h/a/b/..//c/", "h/a/c/"},
        {"./a", "/a"},
        {"../x/../../y", "/../../y"},
        {"?a=1&a=2;b=&=x", "/?a=1&b"},
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(UriBuilder(text).toString(), expected) << text;

    const Cases refused = {{"", "Url is empty"},
                           {"://x", "Uri part '://x' is incorrect"},
                           {"s://h?u=s://o", "Uri part 's://h?u=s://o' is incorrect"},
                           {"s://h/p?a?b#f", "Uri part 'h/p?a?b' is incorrect"}};
    for (const auto& entry : refused)
        EXPECT_THAT([&] { UriBuilder{entry.first}; }, ThrowsMessage<UriException>(StrEq(entry.second)));
}

TEST(UriBuilder, MergesIntoWhatItHolds)
{
    EXPECT_EQ(UriBuilder("s://h/d/f?a=1&b=2").parse("e/g?a=3").removeQuery("b").toString(), "s://h/d/e/g?a=3");
    EXPECT_EQ(ResolveRootRelative("s://h/d/f?x=1#y", "/p/q?z=2"), "s://h/p/q?z=2");
    EXPECT_EQ(ResolveRootRelative("s://h/d/f", "/"), "s://h/");
    EXPECT_EQ(ResolveRelative("s://h/a/b?x=1", "c"), "s://h/a/c");
    EXPECT_EQ(ParentUrl("s://h/a/b/"), "s://h/a/");
}

} // namespace

TEST(AddressRule, LetsOnlyNamedHostsOnHttpsPort443ThroughTheStrictRule)
{
    const std::pair<const char*, const char*> cases[] = {
        {"https://media.tiktok.com/v/1.mp4", ""},
        {"https://media.tiktok.com:443/v/1.mp4", ""},
        {"https://MEDIA.tiktok.com./v/1.mp4", ""},
        {"https://v16.tiktokcdn.com/a1/2.mp4", ""},
        {"https://127.0.0.1/c/cover.jpeg", "its host is an IP address"},
        {"https://127.0.0.1:4443/c/cover.jpeg", "its host is an IP address"},
        {"https://[::1]:8443/v/ipv6.mp4", "its host is an IP address"},
        {"https://[::ffff:127.0.0.1]/v/x.mp4", "its host is an IP address"},
        {"https://127.1/v/x.mp4", "its host is an IP address"},
        {"https://2130706433/v/x.mp4", "its host is an IP address"},
        {"https://0x7f.1/v/x.mp4", "its host is an IP address"},
        // Names that lead to this machine or the local network whatever the name servers say.
        {"https://localhost/v/x.mp4", "its host is a local name"},
        {"https://LocalHost./v/x.mp4", "its host is a local name"},
        {"https://media.localhost/v/x.mp4", "its host is a local name"},
        {"https://printer.local/v/x.mp4", "its host is a local name"},
        {"https://router.home.arpa/v/x.mp4", "its host is a local name"},
        {"https://media/v/x.mp4", "its host is a local name"},
        {"https://media./v/x.mp4", "its host is a local name"},
        {"https://localhost.tiktokcdn.com/v/x.mp4", ""},
        {"https://www.tiktok.com@two.test:8443/v/x.mp4", "it carries a user name"},
        {"https://@media.tiktok.com/v/x.mp4", "it carries a user name"},
        {"https://user:secret@media.tiktok.com/v/x.mp4", "it carries a user name"},
        {"https://media.tiktok.com:8443/v/x.mp4", "its port is 8443, not 443"},
        {"https://media.tiktok.com:0443/v/x.mp4", "its port is 0443, not 443"},
        {"http://media.tiktok.com/v/x.mp4", "it is not an HTTPS address"},
        {"file:///etc/passwd", "it is not an HTTPS address"},
        {"not a url", "it is not an HTTPS address"},
    };
    for (const auto& [url, breach] : cases) {
        EXPECT_EQ(breachOf(AddressRule::NamedHttpsOnly, Url(url)), breach) << url;
        EXPECT_EQ(breachOf(AddressRule::Any, Url(url)), "") << url;
    }
}

TEST(AddressRule, KeepsTheUpdatePackageOnTheMakersDownloadHost)
{
    const std::string host = corvane::addresses::makerDownloadHost;
    std::string shouted = host;
    std::ranges::transform(shouted, shouted.begin(), [](unsigned char c) { return std::toupper(c); });
    const std::pair<std::string, std::string> cases[] = {
        {"https://" + host + "/app/p.zip", ""},
        {"https://" + shouted + ".:443/app/p.zip", ""},
        {"https://www." + std::string(corvane::addresses::makerDomain) + "/app/p.zip", "its host is not " + host},
        {"https://" + host + ".evil.test/app/p.zip", "its host is not " + host},
        {"https://" + host + ":8443/app/p.zip", "its port is 8443, not 443"},
        {"https://user@" + host + "/app/p.zip", "it carries a user name"},
        {"http://" + host + "/app/p.zip", "it is not an HTTPS address"},
    };
    for (const auto& [url, breach] : cases)
        EXPECT_EQ(breachOf(AddressRule::MakerDownloadsOnly, Url(url)), breach) << url;
}
