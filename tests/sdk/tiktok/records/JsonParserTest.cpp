#include <corvane/tiktok/records/JsonParser.h>

#include <corvane/utils/Encoding.h>

#include <gmock/gmock.h>
#include <nlohmann/json.hpp>

#include <random>

namespace corvane::tiktokutils {
namespace {

using testing::ElementsAre;
using testing::Field;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::ThrowsMessage;
using tiktokreceiver::JsonParser;

template <typename Record>
Record parsed(void (*parse)(const std::string&, Record&), const std::string& text)
{
    Record record;
    parse(text, record);
    return record;
}

PublicationDescription post(const std::string& text)
{
    return parsed(&JsonParser::parsePublicationDescription, text);
}

std::vector<std::string> postIds(const std::string& text)
{
    std::vector<std::string> ids;
    for (const auto& description : parsed(&JsonParser::parsePublicationDescriptions, text))
        ids.push_back(description.id);
    return ids;
}

std::string format(const std::string& urls, int width, int bitrate, const std::string& extra = {})
{
    return "{" + extra + R"("Bitrate":)" + std::to_string(bitrate) + R"(,"PlayAddr":{"Height":1000,"Width":)" +
           std::to_string(width) + R"(,"UrlList":[)" + urls + "]}}";
}

auto failsWith(const std::string& text)
{
    return ThrowsMessage<std::exception>(HasSubstr(text));
}

TEST(PostParsing, ReadsAVideoWithEverythingAroundIt)
{
    const auto video = post(R"({"id":"7","desc":"caf\u00e9","createTime":5000000000,
        "author":{"uniqueId":"alice","verified":true,"relation":true,"bioLink":{"link":"l"}},
        "authorStats":{"followerCount":4,"videoCount":2.9,"heartCount":true},
        "stats":{"diggCount":1,"shareCount":2,"commentCount":3,"playCount":"4"},
        "music":{"id":"9","title":"Song"},"challenges":[{"title":"cats"},{"title":"dogs"}],
        "video":{"playAddr":"v","cover":"c","width":720,"height":1280,"duration":15,"bitrate":900}})");

    EXPECT_EQ(std::tie(video.id, video.desc, video.createTime), std::tuple("7", "café", 5'000'000'000));
    EXPECT_EQ(std::tie(video.type, video.duration, video.bitrate), std::tuple(PublicationType::Video, 15, 900));
    EXPECT_EQ(std::tie(video.diggCount, video.shareCount, video.commentCount), std::tuple(1, 2, 3));
    EXPECT_EQ(video.playCount, std::nullopt);
    EXPECT_THAT(video.media, ElementsAre(testing::FieldsAre("c", "v", 720, 1280)));

    const auto& [user, following, followers, hearts, videos] = video.author;
    EXPECT_EQ(std::tie(user.uniqueId, user.verified, user.relation, user.bioLink), std::tuple("alice", true, 1, "l"));
    EXPECT_EQ(std::tie(followers, videos), std::tuple(4, 2));
    EXPECT_FALSE(following || hearts || user.privateAccount);
    EXPECT_EQ(video.music.music.title, "Song");
    ASSERT_EQ(video.challenges.size(), 2u);
    EXPECT_EQ(video.challenges[1].challenge.title, "dogs");
}

TEST(PostParsing, TakesAuthorAndTimeAsTexts)
{
    const auto video = post(R"({"id":"1","author":"alice","createTime":"1700000000"})");
    EXPECT_EQ(video.author.user.uniqueId, "alice");
    EXPECT_EQ(video.createTime, 1'700'000'000);
    EXPECT_EQ(post(R"({"id":"1","createTime":""})").createTime, std::nullopt);
    EXPECT_THROW(post(R"({"id":"1","createTime":"soon"})"), std::invalid_argument);
}

TEST(PostParsing, ImagesMakeAPhotoPostWhateverElseItHas)
{
    const auto photos = post(R"({"id":"1","video":{"playAddr":"v"},"imagePost":{"images":[
        {"imageWidth":3,"imageHeight":4,"imageURL":{"urlList":["a","mirror"]}},{"imageURL":{"urlList":["b"]}}]}})");
    EXPECT_EQ(photos.type, PublicationType::Photo);
    EXPECT_THAT(photos.media, ElementsAre(testing::FieldsAre("a", "a", 3, 4), Field(&MediaDescription::url, "b")));

    const auto none = post(R"({"id":"1","imagePost":{"images":[]}})");
    EXPECT_EQ(none.type, PublicationType::Photo);
    EXPECT_THAT(none.media, IsEmpty());
}

TEST(PostParsing, ChoosesTheBestMuxedFormat)
{
    const std::string best = R"("best","mirror")";
    const std::string other = R"("other")";
    const std::pair<const char*, std::string> cases[] = {
        {"area beats bitrate", format(other, 720, 9) + "," + format(best, 1080, 8)},
        {"bitrate breaks a tie", format(other, 1080, 7) + "," + format(best, 1080, 8)},
        {"the first of equals", format(best, 1080, 8) + "," + format(other, 1080, 8)},
        {"never dash",
         format(best, 1080, 8, R"("Format":"mp4",)") + "," + format(other, 2160, 9, R"("Format":"dash",)")},
        {"no stream", R"({"PlayAddr":null},)" + format(best, 1080, 8)},
        {"no address", format("", 2160, 9) + "," + format(best, 1080, 8) + "," + format("", 4320, 9)},
    };
    for (const auto& [name, formats] : cases) {
        const auto video =
            post(R"({"id":"1","video":{"playAddr":"other","cover":"c","bitrateInfo":[)" + formats + "]}}");
        EXPECT_THAT(video.media, ElementsAre(testing::FieldsAre("c", "best", 1080, 1000))) << name;
        EXPECT_EQ(video.bitrate, 8) << name;
    }
}

TEST(PostParsing, APostWithoutAStreamIsUnsupported)
{
    for (const char* text : {R"({"id":"1"})", R"({"id":"1","video":{"duration":5}})",
                             R"({"id":"1","video":{"playAddr":"v","bitrateInfo":[]}})"}) {
        const auto unsupported = post(text);
        EXPECT_EQ(unsupported.type, PublicationType::Unsupported) << text;
        EXPECT_TRUE(unsupported.media.empty() && !unsupported.duration) << text;
    }
}

TEST(PostParsing, AFailureNamesItsCauseAndLeavesTheOutputAlone)
{
    const std::pair<const char*, const char*> cases[] = {
        {R"({"items":[{"id":"1"},{"id":"2","video":[]}]})",
         "[json.exception.parse_error.114] parse error: For Video parsing JSON must be an object"},
        {R"({"items":[{"id":"1","video":{"bitrateInfo":[{"PlayAddr":{"Width":1,"Height":1}}]}}]})",
         "key 'Bitrate' not found"},
        {R"({"items":[{"id":"1","imagePost":{}}]})", "key 'images' not found"},
        {R"({"items":[{"id":"1"},{"desc":"no id"}]})", "a publication without a usable id: id is missing"},
        {R"({"items":null})", "403] parse error: getJsonPointerByPaths: JSON does not contain requested sequence"},
        {R"({"items":[]} {})", "expected end of input"},
        {"[]", "For PublicationDescriptions parsing JSON must be an object"},
    };
    for (const auto& [text, message] : cases) {
        PublicationDescriptions output{{.id = "kept"}};
        EXPECT_THAT(([&, text = text] { JsonParser::parsePublicationDescriptions(text, output); }), failsWith(message));
        EXPECT_THAT(output, ElementsAre(Field(&PublicationDescription::id, "kept"))) << text;
    }
}

TEST(PostParsing, AListLeavesOutThePostsThatCannotBeReadAndFailsOnlyWhenItIsNoList)
{
    const auto list = parsed(&JsonParser::parsePublicationList,
                             R"({"itemList":[{"id":"10"},{"id":"9","createTime":"bad"},{"id":"8"},)"
                             R"({"id":"7","video":[]},5,{"id":"6","createTime":"99999999999999999999"}]})");
    EXPECT_THAT(list.publications,
                ElementsAre(Field(&PublicationDescription::id, "10"), Field(&PublicationDescription::id, "8")));
    EXPECT_THAT(list.unreadable,
                ElementsAre(Field(&UnreadablePublication::id, "9"), Field(&UnreadablePublication::id, "7"),
                            Field(&UnreadablePublication::id, ""), Field(&UnreadablePublication::id, "6")));
    EXPECT_THAT(list.unreadable[1].reason, HasSubstr("For Video parsing JSON must be an object"));
    EXPECT_EQ(list.unreadable[2].record, "5");

    for (const char* text :
         {R"({"itemList":7})", R"({"itemList":"x"})", R"({"itemList":null})", "[]", R"({"itemList":[)"})
        EXPECT_THROW(parsed(&JsonParser::parsePublicationList, text), nlohmann::json::exception) << text;
}

TEST(PostParsing, AnIdSentAsANumberIsItsDecimalTextAndAPostWithoutAUsableIdIsLeftOut)
{
    const auto list = parsed(&JsonParser::parsePublicationList,
                             R"({"itemList":[{"id":7300000000000000001,"author":{"id":42,"uniqueId":"a"}},)"
                             R"({"id":"9"},{"id":1.5},{"id":true},{"id":""},{"id":null},{"id":{}},{},)"
                             // Ids that only the reading of a lone surrogate would make one.
                             R"({"id":"\ud800116"},{"id":"\udbff116"},{"id":"\ud800"},{"id":"\udfff"},)"
                             R"({"id":"\ufffd116"}]})");
    EXPECT_THAT(list.publications, ElementsAre(Field(&PublicationDescription::id, "7300000000000000001"),
                                               Field(&PublicationDescription::id, "9")));
    EXPECT_EQ(list.publications[0].author.user.id, "42");
    ASSERT_EQ(list.unreadable.size(), 11u);
    for (const UnreadablePublication& record : list.unreadable)
        EXPECT_THAT(record.reason, HasSubstr("a publication without a usable id")) << record.record;
}

/// Whether `text` is well-formed UTF-8: the conversion drops whatever is not.
bool isUtf8(const std::string& text)
{
    return wideToUtf8(utf8ToWide(text)) == text;
}

TEST(PostParsing, ALoneSurrogateReadsAsTheReplacementCharacterAndTheAnswerStaysReadable)
{
    const std::string replacement = "\xEF\xBF\xBD";
    const std::pair<std::string, std::string> cases[] = {
        {R"(a\ud800b)", "a" + replacement + "b"},
        {R"(\udfff)", replacement},
        {R"(\uD800\u0041)", replacement + "A"},
        {R"(\ud83d\ude00)", "\xF0\x9F\x98\x80"},
        {R"(\ude00\ud83d)", replacement + replacement},
        {R"(\ud800\ud800\udc00)", replacement + "\xF0\x90\x80\x80"},
        {R"(\\ud800)", R"(\ud800)"},
        {R"(\\\ud800)", "\\" + replacement},
        {R"(\u00e9\"\ud800)", "\xC3\xA9\"" + replacement},
    };
    for (const auto& [escaped, text] : cases) {
        const auto list = parsed(&JsonParser::parsePublicationList, R"({"itemList":[{"id":"1","desc":")" + escaped +
                                                                        R"(","author":{"uniqueId":")" + escaped +
                                                                        R"("}},{"id":"2"}]})");
        ASSERT_EQ(list.publications.size(), 2u) << escaped;
        EXPECT_EQ(list.publications[0].desc, text) << escaped;
        EXPECT_EQ(list.publications[0].author.user.uniqueId, text) << escaped;
        EXPECT_TRUE(isUtf8(list.publications[0].desc)) << escaped;
    }
    // The same reading holds for a single post and for a source's description.
    EXPECT_EQ(post(R"({"id":"1","desc":"\udbff!"})").desc, replacement + "!");
}

/// One member value of a post record, as JSON text, and what it reads as: nothing for an id that is no id.
struct Kind
{
    std::string json;
    std::optional<std::string> read;
};

Kind randomId(std::mt19937& random)
{
    const std::string digits = std::to_string(random());
    switch (random() % 8) {
    case 0:
        return {digits, digits};
    case 1:
        return {"18446744073709551615", "18446744073709551615"};
    case 2:
        return {digits + ".5", std::nullopt};
    case 3:
        return {"true", std::nullopt};
    case 4:
        return {"null", std::nullopt};
    case 5:
        return {R"("")", std::nullopt};
    case 6:
        return {"[" + digits + "]", std::nullopt};
    default:
        return {'"' + digits + '"', digits};
    }
}

/// A JSON string of escapes, lone halves among them, and its reading.
Kind randomText(std::mt19937& random)
{
    const std::string replacement = "\xEF\xBF\xBD";
    const std::pair<const char*, std::string> pieces[] = {
        {"x", "x"},
        {R"(\ud800)", replacement},
        {R"(\udfff)", replacement},
        {R"(\udbff\udfff)", "\xF4\x8F\xBF\xBF"},
        {R"(\\u)", "\\u"},
        {R"(\u00e9)", "\xC3\xA9"},
        {R"(\n)", "\n"},
    };
    constexpr std::size_t loneHigh = 1;
    constexpr std::size_t loneLow = 2;
    Kind text{"\"", ""};
    std::size_t last = 0;
    for (auto count = random() % 6; count > 0; --count) {
        std::size_t piece = random() % std::size(pieces);
        // A lone high half followed by a lone low one is a pair.
        if (last == loneHigh && piece == loneLow)
            piece = 0;
        const auto& [escaped, read] = pieces[piece];
        text.json += escaped;
        *text.read += read;
        last = piece;
    }
    text.json += '"';
    return text;
}

// Seeded lists whose posts have ids of every JSON kind, and texts with lone and paired surrogate escapes: each post
// with a usable id is kept under its decimal text, every other post is left out, and every text read is valid UTF-8.
TEST(PostParsing, EverySeededListKeepsThePostsWithAUsableIdAndOnlyThose)
{
    for (unsigned seed = 1; seed <= 200; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        std::mt19937 random(seed);
        std::string json = R"({"itemList":[)";
        std::vector<std::string> kept;
        std::vector<std::string> texts;
        const auto count = 1 + random() % 10;
        for (unsigned index = 0; index < count; ++index) {
            const Kind id = randomId(random);
            const Kind desc = randomText(random);
            const Kind name = randomText(random);
            json += (index ? "," : "") + (R"({"id":)" + id.json + R"(,"desc":)" + desc.json +
                                          R"(,"author":{"uniqueId":)" + name.json + "}}");
            if (id.read) {
                kept.push_back(*id.read);
                texts.push_back(*desc.read + '|' + *name.read);
            }
        }
        json += "]}";

        const auto list = parsed(&JsonParser::parsePublicationList, json);
        std::vector<std::string> ids;
        std::vector<std::string> read;
        for (const PublicationDescription& publication : list.publications) {
            ids.push_back(publication.id);
            read.push_back(publication.desc + '|' + publication.author.user.uniqueId);
            EXPECT_TRUE(isUtf8(read.back())) << json;
        }
        EXPECT_EQ(ids, kept) << json;
        EXPECT_EQ(read, texts) << json;
        EXPECT_EQ(list.unreadable.size(), count - kept.size()) << json;
    }
}

TEST(KeyPaths, FindPostsInEveryDocumentShape)
{
    for (const char* text :
         {R"({"items":[{"id":"10"},{"id":"9"}]})", R"({"items":null,"itemList":[{"id":"10"},{"id":"9"}]})",
          R"({"ItemModule":{"9":{"id":"9"},"10":{"id":"10"}}})",
          R"({"__DEFAULT_SCOPE__":{"webapp.user-post-list":{"itemList":[{"id":"10"},{"id":"9"}]}}})"})
        EXPECT_THAT(postIds(text), ElementsAre("10", "9")) << text;
}

TEST(KeyPaths, CanBeReplacedGroupByGroup)
{
    JsonParser::setPublicationsJsonPaths({tiktokreceiver::JsonPath{"feed", "posts"}});

    EXPECT_THAT(postIds(R"({"feed":{"posts":[{"id":"1"}]}})"), ElementsAre("1"));
    EXPECT_THAT([] { postIds(R"({"itemList":[]})"); }, failsWith("requested sequence of keys"));
    EXPECT_EQ(parsed(&JsonParser::parseUserDescription, R"({"userInfo":{"user":{"id":"1"}}})").user.id, "1");
}

TEST(SourceParsing, ReadsAUserFromEveryDocumentShape)
{
    const std::string info = R"({"user":{"id":"1"},"users":{"x":{"id":"2"}},"stats":{"videoCount":5}})";
    for (const std::string& text :
         {info, R"({"userInfo":)" + info + "}",
          R"({"__DEFAULT_SCOPE__":{"webapp.user-detail":{"userInfo":)" + info + "}}}",
          std::string(R"({"UserModule":{"users":{"b":{"id":"2"},"a":{"id":"1"}},"stats":{"videoCount":5}}})")}) {
        const auto description = parsed(&JsonParser::parseUserDescription, text);
        EXPECT_EQ(std::tie(description.user.id, description.videoCount), std::tuple("1", 5)) << text;
    }
    EXPECT_THAT([] { parsed(&JsonParser::parseUserDescription, "{}"); }, failsWith("userInfo/user keys"));
    EXPECT_THAT([] { parsed(&JsonParser::parseUserDescription, R"({"users":{}})"); },
                failsWith("key 'users' not found"));
}

TEST(SourceParsing, ReadsHashtagsAndTracks)
{
    const auto tag = parsed(
        &JsonParser::parseChallengeDescription,
        R"({"ChallengePage":{"challengeInfo":{"challenge":{"title":"cats"},"stats":{"videoCount":3,"viewCount":8}}}})");
    EXPECT_EQ(std::tie(tag.challenge.title, tag.videoCount, tag.viewCount), std::tuple("cats", 3, 8));

    const auto tracks = parsed(&JsonParser::parseMusicDescriptions, R"({"musicInfoList":[
        {"music":{"id":"1"},"author":{"id":"a"},"artist":{"id":"b"}},{"music":{},"artist":{"id":"b"}},{"music":{}}]})");
    ASSERT_EQ(tracks.size(), 3u);
    EXPECT_EQ(tracks[0].author.value().user.id, "a");
    EXPECT_EQ(tracks[1].author.value().user.id, "b");
    EXPECT_FALSE(tracks[2].author);

    EXPECT_THAT(parsed(&JsonParser::parseMusicDescriptions, R"({"musicInfoList":null})"), IsEmpty());
    EXPECT_THAT([] { parsed(&JsonParser::parseMusicDescription, "{}"); }, failsWith("musicInfo/music keys"));
    EXPECT_THAT([] { parsed(&JsonParser::parseChallengeDescription, "{}"); },
                failsWith("challengeInfo/challenge keys"));
}

TEST(AccountParsing, NeedsAHandleAndAnAvatar)
{
    const auto account = [](const std::string& user) {
        return parsed(&JsonParser::parseAccountDescription,
                      R"({"AppContext":{"appContext":{"$user":null,"user":)" + user + "}}}");
    };
    EXPECT_THAT(account(R"({"uniqueId":"me","avatarUri":["a","b"]})"), testing::FieldsAre("me", "a"));
    EXPECT_THAT(account(R"({"uniqueId":"me","avatarUri":"a"})"), testing::FieldsAre("me", "a"));
    EXPECT_THAT([&] { account(R"({"uniqueId":"me","avatarUri":[]})"); }, failsWith("key 'avatarUri' not found"));
    EXPECT_THAT([&] { account(R"({"avatarUri":"a"})"); }, failsWith("key 'uniqueId' not found"));
}

TEST(StatusParsing, FallsBackOnlyWhenAKeyIsMissing)
{
    using testing::FieldsAre;
    const auto status = [](const char* text) { return parsed(&JsonParser::parsePublicationsReceivingStatus, text); };

    EXPECT_THAT(status(R"({"ItemList":{"music":{"statusCode":1,"hasMore":true,"cursor":"30"}},"cursor":"0"})"),
                FieldsAre(1, true, "30", ""));
    EXPECT_THAT(status(R"({"statusCode":null,"videoListStatusCode":0,"videoListHasMore":false})"),
                FieldsAre(0, false, "", ""));
    EXPECT_THAT(status(R"({"statusCode":"1","videoListStatusCode":0,"hasMore":1,"videoListHasMore":true,"cursor":30})"),
                FieldsAre(std::nullopt, std::nullopt, "30", "hasMore is 1"));
    EXPECT_THAT(status(R"({"hasMore":true,"cursor":1e30})"), FieldsAre(std::nullopt, true, "", "cursor is 1e+30"));
    // A null is the list's own way to say that nothing follows, not a key to fall back from.
    EXPECT_THAT(status(R"({"hasMore":null,"videoListHasMore":true,"cursor":"0"})"),
                FieldsAre(std::nullopt, false, "0", ""));
    EXPECT_THAT(status(R"({"hasMore":null})"), FieldsAre(std::nullopt, false, "", ""));
}

} // namespace
} // namespace corvane::tiktokutils
