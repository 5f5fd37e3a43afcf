#include "CapturedLog.h"

#include <corvane/utils/CurrentRegexError.h>
#include <corvane/utils/JsonExtraction.h>
#include <corvane/utils/Regex.h>

#include <gmock/gmock.h>

using namespace corvane;
using namespace testing;

namespace {

std::string repeat(std::string_view text, int count)
{
    std::string result;
    while (count-- > 0)
        result += text;
    return result;
}

TEST(Regex, TellsAbsentGroupsFromEmptyOnes)
{
    EXPECT_THAT(regexSearchGroups("xb", "(a)|(b)"), ElementsAre("", "b"));
    EXPECT_THAT(regexSearchGroups("x", "(a)|(b)"), IsEmpty());
    EXPECT_EQ(regexSearchOptionalGroup("b", "(a)|(b)"), std::nullopt);
    EXPECT_EQ(regexSearchOptionalGroup("b", "(a*)b"), "");
    EXPECT_EQ(regexSearchGroup("b", "(b)", 2), "");
    EXPECT_THAT(regexFindAll("a1 b2", R"((\w)(\d))"), ElementsAre(ElementsAre("a", "1"), ElementsAre("b", "2")));
}

TEST(Regex, LineBreaksAreNeitherEndsNorDots)
{
    EXPECT_FALSE(regexSearch("a\nb", "a$|^b|a.b"));
    EXPECT_FALSE(regexMatch("ab", "a"));
    EXPECT_TRUE(regexMatch({}, "a*"));
}

TEST(Regex, ReplacesButNeverLeavesNothing)
{
    const auto firstGroup = [](const RegexMatch& match) { return std::string(match[1]); };
    EXPECT_EQ(regexReplace("a<1>b<>c", R"(<(\d*)>)", firstGroup), "a1bc");
    EXPECT_EQ(regexReplace("<><>", R"(<(\d*)>)", firstGroup), "<><>");
    EXPECT_EQ(regexReplace("a=1", R"((\w)=(\d))", "$2=$1"), "1=a");
    EXPECT_EQ(regexReplace("aa", "a", ""), "aa");
}

TEST(Regex, FailuresAreLoggedWithTheirPattern)
{
    const CapturedLog log;
    try {
        regexSearch("text", "%1%(");
        FAIL();
    } catch (const CurrentRegexError& error) {
        EXPECT_EQ(error.code(), std::regex_constants::error_paren);
        EXPECT_THAT(error.what(), StartsWith("Regex '%1%(', "));
        EXPECT_THAT(log.records(), ElementsAre(std::string("[warning] ") + error.what()));
    }

    EXPECT_THROW(regexMatch(repeat("ab", 1'000'000), "(a|b)+"), CurrentRegexError);
    EXPECT_THROW(regexReplace("x", "x", [](auto&) -> std::string { throw std::range_error("mine"); }),
                 std::range_error);
    EXPECT_THAT(log.text(), AllOf(HasSubstr("Regex '(a|b)+', "), HasSubstr("Regex 'x', "), HasSubstr("mine")));
}

TEST(JsonExtraction, CutsBalancedObjects)
{
    const std::pair<const char*, const char*> cases[] = {
        {R"(x {"a":{"b":1}} {"c":2})", R"({"a":{"b":1}})"},
        {R"({"a":"\"}\\"}})", R"({"a":"\"}\\"})"},
        {R"({"a":{})", ""},
        {R"(}{"a":1})", ""},
        {R"(\{"a":1})", ""},
        {"{\\", ""},
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(extractJsonObject(text), expected) << text;

    EXPECT_EQ(extractJsonObjectAfterMatch("{a} key", "key"), "");
    EXPECT_EQ(extractJsonObjectAfterMatch("{a}", "key"), "");
    EXPECT_THAT(extractJsonObjectsAtMatches("{k1} {x} {k2{}} {k3", R"(\{k)"), ElementsAre("{k1}", "{k2{}}"));
}

TEST(JsonExtraction, ReadsValuesByKey)
{
    EXPECT_EQ(extractJsonNumber(R"({"n" : "42"})", "n"), "42");
    EXPECT_EQ(extractJsonNumber(R"({"n":"42"},{"n":7})", "n"), "7");
    EXPECT_EQ(extractJsonNumber(R"({"n":null})", "n"), std::nullopt);
    EXPECT_EQ(extractEscapedJsonNumber(R"("{\"n\":\"42\"}")", "n"), "42");
    EXPECT_EQ(extractJsonScalar(R"({"ok":true })", "ok"), "true ");
    EXPECT_EQ(extractJsonScalarOrEmpty(R"({"ok":[]})", "ok"), "");
    EXPECT_EQ(extractJsonString(R"({"s":"a\"b\\","t":"c"})", "s"), R"(a\"b\\)");
    EXPECT_EQ(extractEscapedJsonString(R"("{\"s\":\"a\\\"b\/\\n\\\\\",\"t\":\"c\"}")", "s"), R"(a\\\"b\/\\n\\\\)");
}

TEST(JsonExtraction, CopesWithALargePage)
{
    const std::string caption = repeat(R"(ab}é\"{\u00e9 and 😀)", 5000);
    const std::string object = R"({"author":{"id":1},"desc":")" + caption + R"("})";
    const std::string filler = repeat(R"(<p class="x">{text}</p>)", 45'000);
    const std::string page = filler + R"("itemStruct": )" + object + filler;

    EXPECT_TRUE(extractJsonObjectAfterMatch(page, R"("itemStruct"\s*:)") == object);
    EXPECT_TRUE(extractJsonString(page, "desc") == caption);
}

} // namespace
