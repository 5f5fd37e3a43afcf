#include <corvane/http/requests/HttpSimpleResponse.h>
#include <corvane/http/text/HeaderHelpers.h>
#include <corvane/http/text/HtmlText.h>
#include <corvane/http/text/HttpError.h>
#include <corvane/http/text/ResponseHelpers.h>

#include <gmock/gmock.h>

using namespace corvane::http;

namespace {

boost::system::error_code status(int value)
{
    return {value, boost::system::generic_category()};
}

TEST(Headers, ContentRange)
{
    EXPECT_EQ(ParseContentRange({{"content-range", "bytes 0-1023/5000000000"}}), (ContentRange{0, 1023, 5000000000}));
    EXPECT_EQ(ParseContentRange({}), std::nullopt);
    EXPECT_EQ(ParseContentRangeValue("bytes 0-9/*"), (ContentRange{0, 9, std::nullopt}));
    for (const char* value : {"bytes */10", "bytes 0-9/", "bytes 0-9/x", "bytes 0-99999999999999999999/1"})
        EXPECT_EQ(ParseContentRangeValue(value), std::nullopt) << value;
}

TEST(Headers, LengthIsTheFirstReadableOne)
{
    for (const char* unreadable : {"abc", "-1", "12 ", "", "18446744073709551616"}) {
        EXPECT_EQ(GetContentLength({{"Content-Length", unreadable}, {"content-length", "512"}}), 512u) << unreadable;
        EXPECT_EQ(GetContentLength({{"Content-Length", unreadable}}, 7), 7u) << unreadable;
    }
    EXPECT_TRUE(IsChunked({{"Transfer-Encoding", "gzip"}, {"transfer-encoding", "CHUNKED"}}));
    EXPECT_TRUE(IsChunked({{"Transfer-Encoding", "gzip,chunked "}}));
    EXPECT_FALSE(IsChunked({{"Transfer-Encoding", "chunked, gzip"}}));
}

TEST(Headers, Cookies)
{
    CookieMap cookies = {{"gone", "x"}, {"quoted", "x"}, {"kept", "x"}};
    CollectSetCookies({{"Set-Cookie", "a=22; Path=/"},
                       {"set-cookie", "a=1; Path=/"},
                       {"Set-Cookie", "id=4=2"},
                       {"Set-Cookie", "gone=; Max-Age=0"},
                       {"Set-Cookie", R"(quoted=""; Path=/)"},
                       {"Set-Cookie", "flag; Path=/"}},
                      cookies);
    EXPECT_EQ(cookies, (CookieMap{{"a", "22"}, {"id", "4=2"}, {"kept", "x"}}));
    EXPECT_EQ(ParseCookieHeader(BuildCookieHeader(cookies)), cookies);
    EXPECT_THAT(BuildCookieHeader({{"a", "1"}, {"b", "2"}}), testing::AnyOf("a=1; b=2", "b=2; a=1"));
}

TEST(Responses, AreJudgedByTheValueOfTheirError)
{
    EXPECT_TRUE(IsSuccess({}));
    EXPECT_TRUE(IsSuccess({status(200)}));
    EXPECT_FALSE(IsSuccess({status(206)}));
    for (int value = 299; value < 310; ++value)
        EXPECT_EQ(IsRedirect(status(value)), std::set({301, 302, 303, 307, 308}).contains(value)) << value;
    EXPECT_FALSE(IsStreamTruncated(status(1)));
}

TEST(Responses, AreDescribedWithoutSecrets)
{
    HttpSimpleResponse response{
        .error = error::timeout, .headers = {{"Server", "s"}, {"set-cookie", "id=1"}}, .url = "http://h/%1%"};
    const std::string text = "Request to 'http://h/%1%' failed with error: corvane.http:5 (timeout).";
    EXPECT_EQ(DescribeRequestError(response), text);
    response.openError = boost::system::error_code(99, error::http_category());
    EXPECT_EQ(DescribeRequestError(response), text + " http error: corvane.http:99 (unknown http error)");
    EXPECT_EQ(DescribeResponseHeaders(response), "Server : s\nset-cookie : ***\n");
}

TEST(HtmlText, DecodesReferences)
{
    const std::pair<const char*, const char*> cases[] = {
        {"&lt;b&gt; &AMP; &Copy;&euro;", "<b> & ©€"},
        {"&ETH;&eth;&Eth;&hellip;", "ÐðEthhellip"},
        {"&#65;&#x42;&#0x43;&#X44;", "ABC&#X44;"},
        {"&#x1F600;&#xD83D;&#xDE00;", "😀😀"},
        {"a&#55357;&#1114112;&#x110000;&#99999999999;", "a99999999999"},
        {"&#38;lt; & amp; &amp", "< & amp; &amp"},
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(DecodeHtmlEntities(text), expected) << text;
    EXPECT_THROW(DecodeHexCharRefs("&#x100000041;"), std::out_of_range);
}

TEST(HtmlText, DecodesScriptEscapes)
{
    EXPECT_EQ(UnescapeJsString(R"(\/\"\n\\n\t)"), "/\"\n\\n\\t");
    EXPECT_EQ(DecodeHexByteEscapes(R"(\x4A\xe9\x4)"), R"(Jé\x4)");
}

} // namespace
