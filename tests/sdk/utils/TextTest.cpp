#include <corvane/utils/Encoding.h>
#include <corvane/utils/Text.h>

#include <gmock/gmock.h>

using namespace corvane;
using namespace testing;

namespace {

TEST(Encoding, ConvertsCharactersOfEveryLength)
{
    const std::string text = "\x7F\u0080\u07FF\u0800\uFFFF\U00010000😀\U0010FFFF";
    const std::u16string wide = u"\x7F\u0080\u07FF\u0800\uFFFF\U00010000😀\U0010FFFF";
    EXPECT_EQ(utf8ToWide(text), wide);
    EXPECT_EQ(pathToWide(text), wide);
    EXPECT_EQ(wideToUtf8(wide), text);
}

TEST(Encoding, DropsWhatIsInvalid)
{
    for (const std::string broken : {"\x80", "\xC0\x80", "\xE0\x9F\xBF", "\xED\xA0\x80", "\xF4\x90\x80\x80", "\xC3Z"}) {
        EXPECT_EQ(utf8ToWide("x" + broken + "y"), u"xy");
        EXPECT_EQ(pathToWide("x" + broken + "y"), u"");
    }
    EXPECT_EQ(utf8ToWide("x\xE9"), u"x");
    EXPECT_EQ(wideToUtf8(std::u16string{0xD800, 'A', 'B', 0xDC00, 'C', 0xD800}), "BC");
    EXPECT_EQ(utf32ToUtf8(std::u32string{'A', 0xD800, 0x110000, 0x20AC}), "A€");
}

TEST(Text, Splits)
{
    EXPECT_THAT(splitTrimmed(" a//b ", '/'), ElementsAre("a", "", "b"));
    EXPECT_THAT(splitTrimmed("&&a&&b;;", "&;", Compress::On), ElementsAre("", "a", "b", ""));
    EXPECT_THAT(splitTrimmed("  ", '/'), ElementsAre(""));
    EXPECT_THAT(splitOnce("key=value=x", "="), Pair("key", "value=x"));
    EXPECT_THAT(splitOnce("key", "="), Pair("key", ""));
    EXPECT_THAT(splitAll("a:::b::", "::"), ElementsAre("a", ":b", ""));
    EXPECT_THAT(splitAll("ab", ""), ElementsAre("ab"));
}

TEST(Text, ShortensTypeNames)
{
    EXPECT_EQ(shortTypeName(typeid(std::runtime_error).name()), "runtime_error");
    EXPECT_EQ(shortTypeName(typeid(std::vector<std::string>).name()), "vector<...>");
    EXPECT_EQ(shortTypeName("Global"), "");
}

TEST(Text, UnescapesUnicodeAndDropsOnlyLoneSurrogates)
{
    const std::pair<const char*, const char*> cases[] = {
        {R"(caf\u00e9 \u00C9)", "café É"},
        {R"(\ud83d\ude00!)", "😀!"},
        {R"(cut \ud83d then \u0041)", "cut  then A"},
        {R"(\ud83d-\ude00)", "-"},
        {R"(\ud83d\ud83d\ude00\ud83d)", "😀"},
        {R"(\u12 \u-123 \u123)", R"(\u12 \u-123 \u123)"},
        {"\xFF untouched", "\xFF untouched"},
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(unescapeUnicode(text), expected) << text;
}

TEST(Text, SubstitutesFullWidthCharacters)
{
    EXPECT_EQ(toFullWidthFileName(R"(#@a"*/:<>?\|b.)"), "#@a＂＊／：＜＞？＼｜b．");
    EXPECT_EQ(toFullWidthFileName(" a b. "), "\uFF00a b.\uFF00");
    EXPECT_EQ(toFullWidthFileName(""), "");
    // A leading dot would hide the file; an override would turn the name round on screen.
    EXPECT_EQ(toFullWidthFileName(".hidden"), "．hidden");
    EXPECT_EQ(toFullWidthFileName(".."), "．．");
    EXPECT_EQ(toFullWidthFileName("Song\u202E3pm.exe"), "Song3pm.exe");
    EXPECT_EQ(toFullWidthFileName("\u200B.a\u2066b\u2069\uFEFF"), "．ab");
    EXPECT_EQ(toFullWidthPunctuation("#a 1@é~"), "＃a 1＠é～");
}

TEST(Text, SanitizesAndShortens)
{
    EXPECT_EQ(utils::sanitizeFileName("nul"), "_nul");
    EXPECT_EQ(utils::sanitizeFileName("COM:a?*"), "COM_a_*");
    EXPECT_EQ(utils::shortenText("a\t   b", 10), "a\tb");
    EXPECT_EQ(utils::shortenText("abcdef", 4), "abcd ... ");
    EXPECT_EQ(utils::shortenText("a€€€", 5), "a€ ... ");
}

} // namespace
