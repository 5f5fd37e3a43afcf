#include <corvane/tiktok/receiver/ContentSourceDescription.h>

#include <corvane/tiktok/receiver/Account.h>

namespace corvane::tiktokreceiver {
namespace {

/// The values of `User::relation` under which a private account shows its posts.
constexpr std::int32_t relationFollowing = 1;
constexpr std::int32_t relationFriends = 2;

std::string largestPicture(const std::string& large, const std::string& medium, const std::string& thumb)
{
    if (!large.empty())
        return large;
    return medium.empty() ? thumb : medium;
}

bool isOwnPage(const tiktokutils::User& user, const std::weak_ptr<Account>& weakAccount)
{
    const auto account = weakAccount.lock();
    return user.uniqueId == (account && account->isLoggedIn() ? account->name() : std::string());
}

std::optional<bool> canSeePosts(const tiktokutils::User& user, bool own)
{
    if (!user.privateAccount.has_value())
        return std::nullopt;
    if (!*user.privateAccount || own)
        return true;
    if (!user.relation)
        return std::nullopt;
    return user.relation == relationFollowing || user.relation == relationFriends;
}

std::optional<bool> canSee(ContentSourceType list, const tiktokutils::User& user, bool own)
{
    switch (list) {
    case ContentSourceType::User:
        return canSeePosts(user, own);
    case ContentSourceType::Liked:
        return canSeePosts(user, own).value_or(false) && (own || user.openFavorite.value_or(false));
    case ContentSourceType::Favorites:
        return own;
    default:
        throw std::runtime_error("Can't create ContentSourceDescription from UserDescription and not User, Liked or "
                                 "Favorites ContentSourceType");
    }
}

} // namespace

ContentSourceDescription::ContentSourceDescription(tiktokutils::ChallengeDescription&& description)
    : type(ContentSourceType::Challenge), mediaCount(description.videoCount)
{
    auto& challenge = description.challenge;
    id = std::move(challenge.id);
    name = std::move(challenge.title);
    avatarUrl = largestPicture(challenge.profileLarger, challenge.profileMedium, challenge.profileThumb);
    avatarThumbUrl = std::move(challenge.profileThumb);
}

ContentSourceDescription::ContentSourceDescription(tiktokutils::MusicDescription&& description)
    : type(ContentSourceType::Music), mediaCount(description.videoCount)
{
    auto& music = description.music;
    id = std::move(music.id);
    name = std::move(music.title);
    avatarUrl = largestPicture(music.coverLarge, music.coverMedium, music.coverThumb);
    avatarThumbUrl = std::move(music.coverThumb);
}

ContentSourceDescription::ContentSourceDescription(tiktokutils::UserDescription&& description,
                                                   const std::weak_ptr<Account>& account, ContentSourceType type)
    : type(type),
      mediaCount(description.videoCount),
      isAccessible(canSee(type, description.user, isOwnPage(description.user, account)))
{
    auto& user = description.user;
    id = std::move(user.id);
    name = std::move(user.uniqueId);
    avatarUrl = largestPicture(user.avatarLarger, user.avatarMedium, user.avatarThumb);
    avatarThumbUrl = std::move(user.avatarThumb);
}

} // namespace corvane::tiktokreceiver
