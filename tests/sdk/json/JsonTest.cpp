#include <corvane/json/EnableAttribute.h>
#include <corvane/json/FlatObject.h>
#include <corvane/json/JsonWriter.h>
#include <corvane/json/ParseJsonResponse.h>
#include <corvane/utils/Base64.h>

#include <support/Files.h>

#include <nlohmann/json.hpp>

#include <thread>

using namespace corvane::jsmn;
using namespace corvane::utils;
using namespace std::string_literals;
using testing::ElementsAre, testing::IsEmpty, testing::StrEq, testing::ThrowsMessage;

namespace {

/// Notes the objects and the values of the texts that it parses.
struct Recorder : ParseJsonResponse
{
    Recorder()
        : ParseJsonResponse(
              [this](const std::string& path, const Value& value) { events.push_back(path + "=" + value.text()); },
              [this](const std::string& path, int start, int end) {
                  events.push_back(path + " " + std::to_string(start) + "-" + std::to_string(end));
              })
    {}

    std::vector<std::string> events;
};

std::string nested(int depth)
{
    return std::string(depth, '[') + "1" + std::string(depth, ']');
}

TEST(JsonReader, ReportsObjectsAndValuesInTextOrder)
{
    Recorder parser;
    ASSERT_TRUE(parser.parse(R"({"a":{"b":"x"},"c":[1,{"d":2}]})"));
    ASSERT_TRUE(parser.parse("5"));
    EXPECT_THAT(parser.events, ElementsAre(".root 0-31", "root.a 5-14", "root.a.b=x", "root.c=1", "root.c 22-29",
                                           "root.c.d=2", ".root=5"));
    EXPECT_TRUE(ParseJsonResponse({}, {}).parse(R"({"a":1})"));
}

TEST(JsonReader, CanNumberArrayItems)
{
    struct Paths : ParserSax
    {
        Paths() : ParserSax(true) {}
        void onValue(const std::string& path, const Value&) override { paths.push_back(path); }
        std::vector<std::string> paths;
    } parser;
    parser.parse(R"({"c":[1,{"d":2},3],"e":4})");
    EXPECT_THAT(parser.paths, ElementsAre("root.c[0]", "root.c[1].d", "root.c[2]", "root.e"));
}

TEST(JsonReader, TellsLiteralsFromStrings)
{
    std::string seen;
    ParserSaxCallback parser([&](const std::string&, const Value& value) {
        seen += value.isTrue() ? 't' : value.isFalse() ? 'f' : value.isNull() ? 'n' : value.isString() ? 's' : '?';
    });
    parser.parse(R"([TRUE, false, Null, "true", truer])");
    EXPECT_EQ(seen, "tfns?");
}

TEST(JsonReader, StartsAfreshAfterACallbackThrew)
{
    ParserSaxCallback parser([](const std::string& path, const Value&) { throw std::runtime_error(path); });
    for (int attempt = 0; attempt < 2; ++attempt)
        EXPECT_THAT([&] { parser.parse(R"({"a":{"b":"x"}})"); }, ThrowsMessage<std::runtime_error>(StrEq("root.a.b")));
}

TEST(JsonReader, RefusesBrokenTextsWithoutAnEvent)
{
    const std::string texts[] = {
        "",
        " \n",
        R"({"a":1)",
        R"({"a":1])",
        R"({"a":"x)",
        R"({"a":"\q"})",
        R"({"a":"\u12"})",
        R"({"a"})",
        R"({"a":})",
        R"({"a":1,"b"})",
        R"([{"a"},1] 2)",
        nested(kMaxDepth + 1),
        nested(400'000),
        R"([a",)" + nested(400'000) + R"(,a"])", // Quotes inside bare words start no string.
    };
    for (const std::string& text : texts) {
        Recorder parser;
        EXPECT_FALSE(parser.parse(text)) << text.substr(0, 20);
        EXPECT_THAT(parser.events, IsEmpty()) << text.substr(0, 20);
    }
}

TEST(JsonReader, SurvivesEveryShortTextOfPunctuation)
{
    constexpr std::string_view kAlphabet = "{}[]:,\"\\1";
    Recorder parser;
    const auto extend = [&](const auto& self, const std::string& text) -> void {
        // A buffer of the exact size lets the address sanitizer see a read past the end.
        const std::vector<char> bytes(text.begin(), text.end());
        parser.events.clear();
        const bool accepted = parser.parse(bytes.data(), static_cast<int>(bytes.size()));
        ASSERT_TRUE(accepted || parser.events.empty()) << text;
        for (const char c : text.size() < 6 ? kAlphabet : "")
            self(self, text + c);
    };
    extend(extend, "");
}

TEST(FlatObject, Reads)
{
    const std::pair<std::string, FlatObject> cases[] = {
        {"{}", {}},
        {R"({"a":"1","b)", {}},
        {R"({"a":"1","a":"2"})", {{"a", "2"}}},
        {R"({"n":5, t:true, "z":null})", {{"n", "5"}, {"t", "true"}, {"z", "null"}}},
        {R"({"a":{"b":"x"},"c":["y","z"],"":{"":1}})", {{"a.b", "x"}, {"c", "z"}, {".", "1"}}},
        {R"("x")", {{".root", "x"}}},
        {nested(kMaxDepth), {{".root", "1"}}},
        {R"({"\")" + nested(999) + R"(":1})", {{'"' + nested(999), "1"}}},
        {"{\"a\":1}\0]"s, {{"a", "1"}}},
        {R"({"\u00e9":"\b\t\n\f\r\"\/\\"})", {{"é", "\b\t\n\f\r\"/\\"}}},
        {R"({"a":"\\u0041","b":"\u005Cn","c":"\\n"})", {{"a", "\\u0041"}, {"b", "\\n"}, {"c", "\\n"}}},
        {R"({"pair":"\uD83D\ude00","lone":"\uD83Dx\uDE00\uD83D\u0041\uD83D"})", {{"pair", "😀"}, {"lone", "xA"}}},
    };
    for (const auto& [text, members] : cases)
        EXPECT_EQ(parseFlatObject(text), members) << text;
}

// The compact shape that the writer gives, and the texts that only look like it.
TEST(FlatObject, ReadsTheWritersShapeAsTheFullParserDoes)
{
    const std::pair<std::string, FlatObject> cases[] = {
        {R"({"unwatched":"_BASE64_ZmFsc2U=","a.b":"","":"x"})",
         {{"unwatched", "_BASE64_ZmFsc2U="}, {"a.b", ""}, {"", "x"}}},
        {R"({"a":"1","a":"2"})", {{"a", "2"}}},
        {R"({"a":"b",})", {{"a", "b"}}},
        {R"({"a":"})", {}},
        {R"({"a":"b"}x)", {{"a", "b"}}},
        {R"({"a":"b" })", {{"a", "b"}}},
        {R"({"a":"b","c"})", {}},
        {"{\"a\":\"\x01\"}", {{"a", "\x01"}}},
        {R"({"a":"\u0041"})", {{"a", "A"}}},
    };
    for (const auto& [text, members] : cases)
        EXPECT_EQ(parseFlatObject(text), members) << text;
}

TEST(FlatObject, WritesWhatReadsBack)
{
    const std::pair<FlatObject, std::string> cases[] = {
        {{}, "{}"},
        {{{"b", "2"}, {"a", "1"}}, R"({"a":"1","b":"2"})"},
        {{{"", "/\n\x01é"}}, "{\"\":\"\\/\\n\x01é\"}"},
        {{{"\"\\\0"s, ""}}, R"({"\"\\\u0000":""})"},
    };
    for (const auto& [members, text] : cases) {
        EXPECT_EQ(writeFlatObject(members), text);
        EXPECT_EQ(parseFlatObject(text), members);
    }
}

TEST(JsonWriter, IndentsTheReadableLayout)
{
    std::ostringstream text;
    {
        JsonWriter writer(text, false);
        {
            const JsonWriter::ObjectScope scope(writer, "a");
            writer.writeMember("b", "1");
        }
        writer.writeMember("c", "2");
    }
    EXPECT_EQ(text.str(), "{\n  \"a\":\n  {\n    \"b\":\"1\"\n  },\n  \"c\":\"2\"\n}");
}

TEST(JsonTokens, AreDumpedAsAnOutline)
{
    const std::string text = R"({"a":[1,"x"]})";
    const auto tokens = tokenize(text);
    std::ostringstream output;
    auto* console = std::cout.rdbuf(output.rdbuf());
    const int used = dumpTokens(text, tokens.data(), tokens.size(), 1);
    std::cout.rdbuf(console);
    EXPECT_EQ(used, 5);
    EXPECT_EQ(output.str(), "\n  'a': \n     - 1\n     - 'x'\n\n");
}

TEST(Base64, PadsAndStopsAtForeignCharacters)
{
    const std::pair<std::string, std::string> exact[] = {
        {"", ""}, {"f", "Zg=="}, {"fo", "Zm8="}, {"\xFB\xFF\xBFoob", "+/+/b29i"}};
    for (const auto& [bytes, text] : exact) {
        EXPECT_EQ(base64Encode(bytes), text);
        EXPECT_EQ(base64Decode(text), bytes);
    }
    const std::pair<std::string, std::string> sloppy[] = {
        {"Zg", "f"}, {"Z", ""}, {"Zm9v YmFy", "foo"}, {"Zg==Zm9v", "f"}};
    for (const auto& [text, bytes] : sloppy)
        EXPECT_EQ(base64Decode(text), bytes) << text;
}

TEST(Attributes, AnyBytesSurviveAsValidJson)
{
    const AttributeMap attributes = {
        {"binary", support::randomBytes(1000)}, {"odd \"key\"", "_BASE64_"}, {"unwatched", "true"}};
    const std::string json = attributesToJson(attributes);
    const auto independent = nlohmann::json::parse(json).get<FlatObject>();
    EXPECT_EQ(independent, parseFlatObject(json));
    EXPECT_EQ(independent.at("unwatched"), "_BASE64_dHJ1ZQ==");

    AttributeMap read = {{"stale", "1"}};
    attributesFromJson(read, json);
    EXPECT_EQ(read, attributes);
}

TEST(Attributes, UntaggedValuesAreTakenAsTheyAre)
{
    const AttributeMap expected = {{"a", "_base64_Zg=="}, {"b", " _BASE64_Zg=="}, {"c", ""}};
    AttributeMap read;
    attributesFromJson(read, R"({"a":"_base64_Zg==","b":" _BASE64_Zg==","c":"_BASE64_"})");
    attributesFromJson(read, "");
    EXPECT_EQ(read, expected);
    attributesFromJson(read, "{");
    EXPECT_THAT(read, IsEmpty());
}

struct Attributed : corvane::EnableAttribute
{
    explicit Attributed(const std::string& json) : EnableAttribute(json) {}
    using EnableAttribute::updateAttribute;
};

TEST(EnableAttribute, ReportsOnlyRealChanges)
{
    Attributed object(R"({"a":"1"})");
    EXPECT_FALSE(object.updateAttribute("a", "1"));
    EXPECT_FALSE(object.updateAttribute("absent", ""));
    EXPECT_TRUE(object.updateAttribute("a", "2"));
    EXPECT_EQ(object.attributeValue("a"), "2");
    EXPECT_TRUE(object.updateAttribute("a", ""));
    EXPECT_EQ(object.attributesJson(), "{}");
}

TEST(EnableAttribute, ThreadsLoseNoUpdate)
{
    Attributed object("");
    std::vector<std::jthread> threads;
    for (const char prefix : {'a', 'b', 'c', 'd'}) {
        threads.emplace_back([&object, prefix] {
            for (int i = 0; i < 200; ++i) {
                object.updateAttribute(prefix + std::to_string(i), "x");
                object.attributesJson();
            }
        });
    }
    threads.clear();
    EXPECT_EQ(parseFlatObject(object.attributesJson()).size(), 800u);
}

} // namespace
