#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

/// The plain values that the service's JSON is turned into. Texts are UTF-8 and empty when the JSON
/// lacks them; a number or flag that it lacks is absent, never zero.
namespace corvane::tiktokutils {

/// Every counter that a "stats" object can carry; each description keeps the ones that apply to it.
struct Stats
{
    std::optional<std::int64_t> followingCount;
    std::optional<std::int64_t> followerCount;
    std::optional<std::int64_t> videoCount;
    std::optional<std::int64_t> heartCount;
    std::optional<std::int64_t> diggCount;
    std::optional<std::int64_t> shareCount;
    std::optional<std::int64_t> commentCount;
    std::optional<std::int64_t> playCount;
    std::optional<std::int64_t> viewCount;
};

struct User
{
    std::string id;
    std::string uniqueId; ///< The account's handle.
    std::string nickname;
    std::string avatarThumb;
    std::string avatarMedium;
    std::string avatarLarger;
    std::string signature;
    std::optional<bool> verified;
    std::optional<bool> privateAccount;
    std::optional<bool> openFavorite;     ///< Whether others may see what the account has liked.
    std::optional<std::int32_t> relation; ///< How the logged-in user stands to the account.
    std::string secUid;
    std::string bioLink;
};

struct UserDescription
{
    User user;
    std::optional<std::int64_t> followingCount;
    std::optional<std::int64_t> followerCount;
    std::optional<std::int64_t> heartCount;
    std::optional<std::int64_t> videoCount;
};

/// A hashtag.
struct Challenge
{
    std::string id;
    std::string title;
    std::string desc;
    std::string profileThumb;
    std::string profileMedium;
    std::string profileLarger;
};

struct ChallengeDescription
{
    Challenge challenge;
    std::optional<std::int64_t> videoCount;
    std::optional<std::int64_t> viewCount;
};

/// A track.
struct Music
{
    std::string id;
    std::string title;
    std::string playUrl;
    std::string coverThumb;
    std::string coverMedium;
    std::string coverLarge;
    std::string authorName;
    std::string album;
};

struct MusicDescription
{
    Music music;
    std::optional<std::int64_t> videoCount;
    std::optional<UserDescription> author;
};

/// The best stream of a video post that has both picture and sound.
struct Video
{
    std::string cover;
    std::string playAddr; ///< Empty when the post offers no such stream.
    std::optional<std::int64_t> height;
    std::optional<std::int64_t> width;
    std::optional<std::int64_t> duration;
    std::optional<std::int64_t> bitrate;
};

struct Photo
{
    std::string url;
    std::optional<std::int64_t> width;
    std::optional<std::int64_t> height;
};

/// One downloadable file of a post, with its cover. A photo is its own cover.
struct MediaDescription
{
    std::string coverUrl;
    std::string url;
    std::optional<std::int64_t> width;
    std::optional<std::int64_t> height;
};

enum class PublicationType : std::int32_t
{
    Avatar = 0, ///< Never parsed: a content source makes it for an account's picture.
    Video = 1,
    Photo = 2,
    Unsupported = 3,
};

/// One post.
struct PublicationDescription
{
    std::string id;
    std::string desc; ///< The caption.
    std::optional<std::int64_t> createTime;
    PublicationType type = PublicationType::Video;
    std::optional<std::int64_t> duration;
    std::optional<std::int64_t> bitrate;
    std::optional<std::int64_t> diggCount;
    std::optional<std::int64_t> shareCount;
    std::optional<std::int64_t> commentCount;
    std::optional<std::int64_t> playCount;
    std::vector<MediaDescription> media; ///< One entry for a video, one per image for a photo post.
    UserDescription author;
    MusicDescription music;
    std::vector<ChallengeDescription> challenges;
};

/// A post of a list whose record cannot be read: a member is missing or has the wrong type.
struct UnreadablePublication
{
    std::string id; ///< Empty when not even the id can be read.
    std::string reason;
    std::string record; ///< The post's JSON text.
};

/// The posts of one answer. A post that cannot be read is left out of `publications` and described in
/// `unreadable`, so that it costs no more than itself.
struct PublicationList
{
    std::vector<PublicationDescription> publications;
    std::vector<UnreadablePublication> unreadable;
};

/// The logged-in account, as a page shows it.
struct AccountDescription
{
    std::string uniqueId;
    std::string avatarUri;
};

/// The paging state of a list of posts.
struct PublicationsReceivingStatusDescription
{
    std::optional<std::int32_t> statusCode;
    std::optional<bool> hasMore;
    /// Empty where the list gives none that can be told apart from another.
    std::string cursor;
    /// What the list walk cannot go on by, such as a `hasMore` that is no boolean or a list that says more follow
    /// without a cursor, as the log names it; empty when the paging is of the kinds expected.
    std::string oddity;
};

struct WebAppContextDescription
{
    std::string region; ///< The country that the service places the visitor in.
};

using ChallengeDescriptions = std::vector<ChallengeDescription>;
using MusicDescriptions = std::vector<MusicDescription>;
using Photos = std::vector<Photo>;
using PublicationDescriptions = std::vector<PublicationDescription>;
using UserDescriptions = std::vector<UserDescription>;

} // namespace corvane::tiktokutils
