#include "files/FilesystemHelper.h"

#include "media/IndividualMediaItem.h"

#include <corvane/utils/Encoding.h>
#include <corvane/utils/Filesystem.h>
#include <corvane/utils/Text.h>

namespace corvane::dravelin {
namespace {

const std::string videoExtension = ".mp4";
// Whatever format the service sends.
const std::string pictureExtension = ".jpeg";

bool isControlCharacter(char c)
{
    return static_cast<unsigned char>(c) < 0x20 || c == '\x7F';
}

/// One path component, whatever `name` holds. Control characters, a line break among them, have no place in a file
/// name that people read and tools split.
std::string safeName(std::string name)
{
    std::erase_if(name, isControlCharacter);
    return toFullWidthFileName(name);
}

/// `name` between the other two parts, cut at a character boundary so that the whole fits one path component.
std::string fittedName(const std::string& prefix, const std::string& name, const std::string& suffix)
{
    const std::size_t limit = filesystem::maxFileNameLength();
    std::size_t length = std::min(name.size(), limit - std::min(limit, prefix.size() + suffix.size()));
    while (length > 0 && isUtf8Continuation(name[length]))
        --length;
    return prefix + name.substr(0, length) + suffix;
}

/// The id is what tells two tracks apart, so a name that is too long loses the end of the title.
std::string trackFolder(const Subscription& track)
{
    return fittedName("", safeName(track.name()), safeName("(" + track.id() + ")"));
}

/// The date and id tell two posts apart, so a name that is too long loses the end of the author's name first.
std::string composeFileName(const IndividualMediaItem& item, std::int64_t time, const std::string& ending)
{
    const std::string tail = "_" + std::to_string(time) + "_" + item.mediaId();
    const std::string whole = safeName(item.authorName() + tail + ending);
    const std::size_t limit = filesystem::maxFileNameLength();
    if (whole.size() <= limit)
        return whole;
    const std::string safeTail = safeName(tail + ending);
    if (safeTail.size() < limit)
        return fittedName("", safeName(item.authorName()), safeTail);
    return fittedName("", safeName(item.authorName() + tail), safeName(ending));
}

} // namespace

std::string FilesystemHelper::downloadFolder(const SubscriptionPtr& subscription, MediaSourceType source)
{
    if (!subscription)
        return {};

    const SubscriptionType type = subscription->type();
    if (type == SubscriptionType::Music)
        return trackFolder(*subscription);

    if (type == SubscriptionType::Hashtag)
        return fittedName("#", safeName(subscription->name()), "");

    const std::string name = safeName(subscription->name());
    if (type == SubscriptionType::User && source == MediaSourceType::Feed)
        return name;
    if (type == SubscriptionType::User && source == MediaSourceType::Liked)
        return name + "/Liked";
    if (type == SubscriptionType::User && source == MediaSourceType::Favorites)
        return name + "/Favorites";
    throw std::runtime_error("FilesystemHelper::downloadFolder: unsupported subscription type");
}

bool FilesystemHelper::createSavingDirectory(const std::string& path)
{
    return filesystem::createDirectories(path) && filesystem::createDirectories(coverFolder(path));
}

RelativePaths FilesystemHelper::relativePaths(const std::string& folder, const IndividualMediaItem& item)
{
    const std::int64_t time = item.postingDate().value_or(0);
    const std::string inFolder = "/" + folder + "/";
    const std::string cover =
        "/" + coverFolder(folder) + "/" + composeFileName(item, time, "_cover" + pictureExtension);

    switch (item.type()) {
    case MediaType::Video:
        return {inFolder + composeFileName(item, time, videoExtension), cover};
    case MediaType::Avatar:
        return {inFolder + composeFileName(item, 0, "_avatar" + pictureExtension), cover};
    case MediaType::Photo: {
        const std::string photo = inFolder + composeFileName(item, time, pictureExtension);
        return {photo, photo};
    }
    default:
        return {};
    }
}

std::string FilesystemHelper::uniqueRelativePath(const std::string& savingDirectory, const std::string& folder,
                                                 const std::string& name, const std::string& extension)
{
    const std::filesystem::path path = filesystem::generateFilePath(savingDirectory + "/" + folder, name, extension);
    return path.empty() ? std::string() : "/" + folder + "/" + path.filename().string();
}

std::string FilesystemHelper::uniqueCoverRelativePath(const std::string& savingDirectory, const std::string& folder,
                                                      const std::string& name)
{
    return uniqueRelativePath(savingDirectory, coverFolder(folder), name, pictureExtension);
}

} // namespace corvane::dravelin
