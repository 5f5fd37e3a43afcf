#include "records/RecordParsers.h"

#include "records/JsonFields.h"

#include <corvane/tiktok/records/JsonParser.h>
#include <corvane/utils/Log.h>

namespace corvane::tiktokutils {
namespace {

using tiktokreceiver::JsonParser;

/// The record in the member `key`, or an empty one when there is no such member.
template <typename Record>
Record recordOf(const Json& node, std::string_view key)
{
    const Json* member = findMember(node, key);
    return member ? member->get<Record>() : Record{};
}

/// The records in an array, or in an object in the order of its keys.
template <typename Record>
std::vector<Record> recordsIn(const Json& elements)
{
    std::vector<Record> records;
    records.reserve(elements.size());
    for (const Json& element : elements)
        records.push_back(element.get<Record>());
    return records;
}

UserDescription describeUser(User user, const Stats& stats)
{
    return {.user = std::move(user),
            .followingCount = stats.followingCount,
            .followerCount = stats.followerCount,
            .heartCount = stats.heartCount,
            .videoCount = stats.videoCount};
}

/// A "dash" format keeps picture and sound in separate streams.
bool isMuxed(const Json& format)
{
    const Json* name = findMember(format, "Format");
    return !name || name->get<std::string>() != "dash";
}

/// Chooses the muxed format with the largest picture and, among equals, the highest bitrate.
void selectBestVideoFormat(const Json& formats, Video& video)
{
    std::pair<std::uint64_t, std::uint64_t> bestAreaAndBitrate{0, 0};
    for (const Json& format : formats) {
        const Json* stream = findMember(format, "PlayAddr");
        if (!stream || !isMuxed(format))
            continue;

        const auto height = stream->at("Height").get<std::uint64_t>();
        const auto width = stream->at("Width").get<std::uint64_t>();
        const auto bitrate = format.at("Bitrate").get<std::uint64_t>();
        const std::pair areaAndBitrate{height * width, bitrate};
        if (areaAndBitrate <= bestAreaAndBitrate)
            continue;

        const auto urls = stream->at("UrlList").get<std::vector<std::string>>();
        if (urls.empty())
            continue;

        bestAreaAndBitrate = areaAndBitrate;
        video.playAddr = urls.front();
        video.height = height;
        video.width = width;
        video.bitrate = bitrate;
    }
}

std::optional<std::int64_t> createTimeOf(const Json& post)
{
    if (const auto number = integerOf(post, "createTime"))
        return number;
    if (const std::string text = textOf(post, "createTime"); !text.empty())
        return std::stoll(text);
    return std::nullopt;
}

/// Older page shapes name the author by handle only.
User authorOf(const Json& post)
{
    const Json* author = findMember(post, "author");
    return author && author->is_object() ? author->get<User>() : User{.uniqueId = textOf(post, "author")};
}

ChallengeDescriptions challengesOf(const Json& post)
{
    ChallengeDescriptions descriptions;
    if (const Json* challenges = findMember(post, "challenges")) {
        for (Challenge& challenge : recordsIn<Challenge>(*challenges))
            descriptions.push_back({.challenge = std::move(challenge)});
    }
    return descriptions;
}

void takePhotos(const Photos& photos, PublicationDescription& publication)
{
    publication.type = PublicationType::Photo;
    for (const Photo& photo : photos)
        publication.media.push_back({photo.url, photo.url, photo.width, photo.height});
}

void takeVideo(const Video& video, PublicationDescription& publication)
{
    if (video.playAddr.empty()) {
        writeLog(Severity::Info, "JsonParser", "publication has no muxed video track");
        return;
    }
    publication.type = PublicationType::Video;
    publication.duration = video.duration;
    publication.bitrate = video.bitrate;
    publication.media.push_back({video.cover, video.playAddr, video.width, video.height});
}

/// `key` if the node has it, whatever the kind of its value; otherwise `alternative`.
std::string_view keyInUse(const Json& node, std::string_view key, std::string_view alternative)
{
    return findMember(node, key) ? key : alternative;
}

/// `key` if the node has it, even with a null; otherwise `alternative`.
std::string_view keyGiven(const Json& node, std::string_view key, std::string_view alternative)
{
    return node.contains(key) ? key : alternative;
}

/// A cursor as a list gives it: a text, or a number that fits 64 bits, which may come in its place.
std::optional<std::string> cursorOf(const Json& node)
{
    const Json* value = findMember(node, "cursor");
    if (value && value->is_string() && !value->get_ref<const std::string&>().empty())
        return value->get<std::string>();
    if (value && value->is_number_unsigned())
        return std::to_string(value->get<std::uint64_t>());
    return std::nullopt;
}

/// A member that is missing or of a kind not expected, as the log shows it.
std::string describeMember(const Json& node, std::string_view key)
{
    constexpr std::size_t shownSize = 64;
    const auto member = node.find(key);
    return std::string(key) + " is " + (member == node.end() ? "missing" : member->dump().substr(0, shownSize));
}

} // namespace

void from_json(const Json& node, Stats& stats)
{
    requireObject(node, "Stats");
    stats = {.followingCount = integerOf(node, "followingCount"),
             .followerCount = integerOf(node, "followerCount"),
             .videoCount = integerOf(node, "videoCount"),
             .heartCount = integerOf(node, "heartCount"),
             .diggCount = integerOf(node, "diggCount"),
             .shareCount = integerOf(node, "shareCount"),
             .commentCount = integerOf(node, "commentCount"),
             .playCount = integerOf(node, "playCount"),
             .viewCount = integerOf(node, "viewCount")};
}

void from_json(const Json& node, User& user)
{
    requireObject(node, "User");
    const Json* bioLink = findMember(node, "bioLink");
    user = {.id = idOf(node, "id"),
            .uniqueId = textOf(node, "uniqueId"),
            .nickname = textOf(node, "nickname"),
            .avatarThumb = textOf(node, "avatarThumb"),
            .avatarMedium = textOf(node, "avatarMedium"),
            .avatarLarger = textOf(node, "avatarLarger"),
            .signature = textOf(node, "signature"),
            .verified = flagOf(node, "verified"),
            .privateAccount = flagOf(node, "privateAccount"),
            .openFavorite = flagOf(node, "openFavorite"),
            .relation = smallIntegerOf(node, "relation"),
            .secUid = textOf(node, "secUid"),
            .bioLink = bioLink ? textOf(*bioLink, "link") : std::string()};
}

void from_json(const Json& node, Challenge& challenge)
{
    requireObject(node, "Challenge");
    challenge = {.id = idOf(node, "id"),
                 .title = textOf(node, "title"),
                 .desc = textOf(node, "desc"),
                 .profileThumb = textOf(node, "profileThumb"),
                 .profileMedium = textOf(node, "profileMedium"),
                 .profileLarger = textOf(node, "profileLarger")};
}

void from_json(const Json& node, Music& music)
{
    requireObject(node, "Music");
    music = {.id = idOf(node, "id"),
             .title = textOf(node, "title"),
             .playUrl = textOf(node, "playUrl"),
             .coverThumb = textOf(node, "coverThumb"),
             .coverMedium = textOf(node, "coverMedium"),
             .coverLarge = textOf(node, "coverLarge"),
             .authorName = textOf(node, "authorName"),
             .album = textOf(node, "album")};
}

void from_json(const Json& node, Video& video)
{
    requireObject(node, "Video");
    Video result{.cover = textOf(node, "cover"), .duration = integerOf(node, "duration")};
    if (const Json* formats = findMember(node, "bitrateInfo")) {
        selectBestVideoFormat(*formats, result);
    } else {
        result.playAddr = textOf(node, "playAddr");
        result.height = integerOf(node, "height");
        result.width = integerOf(node, "width");
        result.bitrate = integerOf(node, "bitrate");
    }
    video = std::move(result);
}

void from_json(const Json& node, Photo& photo)
{
    requireObject(node, "Photo");
    const auto urls = node.at("imageURL").at("urlList").get<std::vector<std::string>>();
    photo = {.url = urls.empty() ? std::string() : urls.front(),
             .width = integerOf(node, "imageWidth"),
             .height = integerOf(node, "imageHeight")};
}

void from_json(const Json& node, PublicationDescription& publication)
{
    requireObject(node, "PublicationDescription");
    PublicationDescription result;
    // Its files and its row are named after it.
    result.id = idOf(node, "id");
    if (result.id.empty())
        throwMissingKeys("a publication without a usable id: " + describeMember(node, "id"));
    result.desc = textOf(node, "desc");
    result.createTime = createTimeOf(node);
    result.music.music = recordOf<Music>(node, "music");
    result.challenges = challengesOf(node);
    result.author = describeUser(authorOf(node), recordOf<Stats>(node, "authorStats"));

    const auto stats = recordOf<Stats>(node, "stats");
    result.diggCount = stats.diggCount;
    result.shareCount = stats.shareCount;
    result.commentCount = stats.commentCount;
    result.playCount = stats.playCount;

    result.type = PublicationType::Unsupported;
    if (const Json* imagePost = findMember(node, "imagePost"))
        takePhotos(imagePost->get<Photos>(), result);
    else if (const Json* video = findMember(node, "video"))
        takeVideo(video->get<Video>(), result);
    publication = std::move(result);
}

void from_json(const Json& node, AccountDescription& account)
{
    requireObject(node, "AccountDescription");
    const Json& info = getJsonPointerByPaths(node, JsonParser::accountJsonPaths());
    auto uniqueId = info.at("uniqueId").get<std::string>();
    auto avatarUri = firstElementOf(info, "avatarUri").get<std::string>();
    account = {std::move(uniqueId), std::move(avatarUri)};
}

void from_json(const Json& node, UserDescription& description)
{
    requireObject(node, "UserDescription");
    const Json& info = getJsonPointerByPaths(node, JsonParser::contentSourceJsonPaths().user);
    const Json* user = findMember(info, "user");
    if (!user && findMember(info, "users"))
        user = &firstElementOf(info, "users");
    if (!user)
        throwMissingKeys("JSON does not contain userInfo/user keys");

    description = describeUser(user->get<User>(), recordOf<Stats>(info, "stats"));
}

void from_json(const Json& node, ChallengeDescription& description)
{
    requireObject(node, "ChallengeDescription");
    const Json& info = getJsonPointerByPaths(node, JsonParser::contentSourceJsonPaths().challenge);
    const Json* challenge = findMember(info, "challenge");
    if (!challenge)
        throwMissingKeys("JSON does not contain challengeInfo/challenge keys");

    const auto stats = recordOf<Stats>(info, "stats");
    description = {challenge->get<Challenge>(), stats.videoCount, stats.viewCount};
}

void from_json(const Json& node, MusicDescription& description)
{
    requireObject(node, "MusicDescription");
    const Json& info = getJsonPointerByPaths(node, JsonParser::contentSourceJsonPaths().music);
    const Json* music = findMember(info, "music");
    if (!music)
        throwMissingKeys("JSON does not contain musicInfo/music keys");

    MusicDescription result{.music = music->get<Music>()};
    if (const Json* author = findMember(info, keyInUse(info, "author", "artist")))
        result.author = UserDescription{.user = author->get<User>()};
    result.videoCount = recordOf<Stats>(info, "stats").videoCount;
    description = std::move(result);
}

void from_json(const Json& node, PublicationsReceivingStatusDescription& status)
{
    requireObject(node, "PublicationsReceivingStatusDescription");
    const Json& info = getJsonPointerByPaths(node, JsonParser::publicationsReceivingStatusJsonPaths());
    const std::string_view hasMoreKey = keyGiven(info, "hasMore", "videoListHasMore");
    const std::optional<std::string> cursor = cursorOf(info);
    status = {.statusCode = smallIntegerOf(info, keyInUse(info, "statusCode", "videoListStatusCode")),
              .hasMore = flagOf(info, hasMoreKey),
              .cursor = cursor.value_or(std::string())};
    // A list without more to come may say so with a null.
    if (const auto given = info.find(hasMoreKey); given != info.end() && given->is_null())
        status.hasMore = false;
    // The last page needs no cursor.
    if (!status.hasMore)
        status.oddity = describeMember(info, hasMoreKey);
    else if (*status.hasMore && !cursor)
        status.oddity = describeMember(info, "cursor");
}

void from_json(const Json& node, WebAppContextDescription& context)
{
    static const tiktokreceiver::JsonPaths paths{tiktokreceiver::JsonPath{"__DEFAULT_SCOPE__", "webapp.app-context"}};

    requireObject(node, "WebAppContextDescription");
    context.region = textOf(getJsonPointerByPaths(node, paths), "region");
}

void from_json(const Json& node, PublicationDescriptions& publications)
{
    requireObject(node, "PublicationDescriptions");
    publications = recordsIn<PublicationDescription>(getJsonPointerByPaths(node, JsonParser::publicationsJsonPaths()));
}

void from_json(const Json& node, PublicationList& list)
{
    requireObject(node, "PublicationList");
    const Json& elements = getJsonPointerByPaths(node, JsonParser::publicationsJsonPaths());
    requireList(elements, "PublicationList");

    list = {};
    const auto leaveOut = [&](const Json& element, const std::exception& error) {
        list.unreadable.push_back({.id = idOf(element, "id"), .reason = error.what(), .record = element.dump()});
    };
    for (const Json& element : elements) {
        try {
            list.publications.push_back(element.get<PublicationDescription>());
        } catch (const Json::exception& error) {
            leaveOut(element, error);
        } catch (const std::logic_error& error) {
            // A number in a text that holds none, or one out of range.
            leaveOut(element, error);
        }
    }
}

void from_json(const Json& node, UserDescriptions& descriptions)
{
    requireObject(node, "UserDescriptions");
    descriptions = recordsIn<UserDescription>(node.at("userInfoList"));
}

void from_json(const Json& node, ChallengeDescriptions& descriptions)
{
    requireObject(node, "ChallengeDescriptions");
    descriptions = recordsIn<ChallengeDescription>(node.at("challengeInfoList"));
}

void from_json(const Json& node, MusicDescriptions& descriptions)
{
    requireObject(node, "MusicDescriptions");
    descriptions = recordsIn<MusicDescription>(node.at("musicInfoList"));
}

void from_json(const Json& node, Photos& photos)
{
    requireObject(node, "Photos");
    photos = recordsIn<Photo>(node.at("images"));
}

} // namespace corvane::tiktokutils
