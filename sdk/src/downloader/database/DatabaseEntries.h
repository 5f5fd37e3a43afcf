#pragma once

#include <corvane/downloader/DownloadSettings.h>
#include <corvane/downloader/MediaTypes.h>

#include <boost/uuid/uuid.hpp>

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

// The rows of the media database. The order of the members is that of the columns in the statements of Database.cpp,
// except in the settings' row, which Database.cpp turns into its columns.
// An absent `databaseId` stands for a row that has not been written yet.

namespace corvane::dravelin {

using DatabaseId = boost::uuids::uuid;

struct DatabaseSubscriptionEntry
{
    std::optional<DatabaseId> databaseId;
    SubscriptionType type = SubscriptionType::Undefined;
    std::string name;
    std::string id;
    std::int64_t subscribedDate = 0;
    std::optional<std::int64_t> lastUpdateDate;
    bool earliestMediaReached = false;
    std::optional<bool> earliestLikedMediaReached;
    std::optional<bool> earliestFavoritesMediaReached;
    std::optional<bool> fullyDownloaded;
    std::optional<bool> isPrivate;
    std::optional<bool> isLikedPrivate;
    std::optional<bool> isFavoritesPrivate;
    std::string attributes;
};

/// The row of a subscription's settings. Its columns, a flag for each source, are those of Database.cpp's
/// `settingsColumns`.
struct DatabaseSubscriptionsDownloadSettingsEntry
{
    DatabaseId subscriptionDatabaseId{};
    DownloadSettings settings;
};

struct DatabaseDownloadableMediaItemEntry
{
    std::optional<DatabaseId> databaseId;
    /// Absent for a single post.
    std::optional<DatabaseId> subscriptionDatabaseId;
    MediaType mediaType = MediaType::Undefined;
    MediaSourceType sourceType = MediaSourceType::None;
    std::string id;
    std::string authorName;
    std::string description;
    std::optional<std::int64_t> postingDate;
    std::optional<std::int64_t> recordingDate;
    std::optional<std::int64_t> height;
    std::optional<std::int64_t> width;
    std::string relativePath;
    std::string coverRelativePath;
    bool downloaded = false;
    bool coverDownloaded = false;
    std::string attributes;
};

struct DatabaseStorableMediaItemEntry
{
    std::optional<DatabaseId> databaseId;
    MediaType mediaType = MediaType::Undefined;
    MediaSourceType sourceType = MediaSourceType::None;
    std::optional<std::int64_t> recordingDate;
    std::optional<std::int64_t> height;
    std::optional<std::int64_t> width;
    std::string relativePath;
    std::string coverRelativePath;
    std::string attributes;
};

/// Takes item rows one at a time, as they are read. The row is valid during the call only.
using MediaItemConsumer = std::function<void(const DatabaseDownloadableMediaItemEntry&)>;
using DownloadSettingsEntries = std::map<DatabaseId, DatabaseSubscriptionsDownloadSettingsEntry>;

/// The subscription and the media id of each item row whose own key cannot be read but that still tells both.
using HeldItems = std::vector<std::pair<DatabaseId, std::string>>;

} // namespace corvane::dravelin
