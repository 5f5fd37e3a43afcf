#pragma once

#include "files/RelativePaths.h"

#include <corvane/downloader/Subscription.h>

namespace corvane::dravelin {

class IndividualMediaItem;

/// The layout of the output folder. Any thread may call.
///
///     name/  name/Liked/  name/Favorites/  #hashtag/  Title(id)/  Single videos/  Videos without watermark/
///         author_time_id.mp4  cover/author_time_id_cover.jpeg  author_time_id_index_0_2.jpeg  author_0_id_avatar.jpeg
///
/// A `folder` is one of those, without a slash at either end. Names, which come from the network or from an imported
/// file, cannot lead out of it.
class FilesystemHelper
{
public:
    FilesystemHelper() = delete;

    /// Empty without a subscription. Throws `std::runtime_error` for a type or a source that has no folder.
    static std::string downloadFolder(const SubscriptionPtr& subscription, MediaSourceType source);
    static std::string singleMediaFolderName() { return "Single videos"; }
    static std::string mediaWithoutWatermarkFolderName() { return "Videos without watermark"; }

    /// Takes a relative or an absolute folder.
    static std::string coverFolder(const std::string& folder) { return folder + "/cover"; }

    /// True when the absolute folder and its cover folder exist afterwards.
    static bool createSavingDirectory(const std::string& path);

    /// Empty for an item of undefined type.
    static RelativePaths relativePaths(const std::string& folder, const IndividualMediaItem& item);

    /// The path of a file that does not exist yet: "name.ext", else "name (1).ext" and so on. Empty if there is none.
    static std::string uniqueRelativePath(const std::string& savingDirectory, const std::string& folder,
                                          const std::string& name, const std::string& extension);
    static std::string uniqueCoverRelativePath(const std::string& savingDirectory, const std::string& folder,
                                               const std::string& name);
};

} // namespace corvane::dravelin
