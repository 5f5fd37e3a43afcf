#include "subscriptions/SubscriptionImpl.h"

#include "database/Database.h"

#include <corvane/tiktok/receiver/PageUrls.h>
#include <corvane/utils/MakeSharedHelper.h>

namespace corvane::dravelin {
namespace {

DownloadSettings downloadSettingsFromEntry(const DatabaseSubscriptionsDownloadSettingsEntry& entry)
{
    return {selectedSources(entry.downloadFeed, entry.downloadLiked, entry.downloadFavorites), entry.ignoreDepthLimit,
            entry.fromDate, entry.toDate};
}

DatabaseSubscriptionsDownloadSettingsEntry toDownloadSettingsEntry(const DownloadSettings& settings)
{
    return {.fromDate = settings.fromDate,
            .toDate = settings.toDate,
            .ignoreDepthLimit = settings.ignoreDepthLimit,
            .downloadFeed = settings.sources.contains(MediaSourceType::Feed),
            .downloadLiked = settings.sources.contains(MediaSourceType::Liked),
            .downloadFavorites = settings.sources.contains(MediaSourceType::Favorites)};
}

void refuseIf(bool faulty, const char* fault)
{
    if (faulty)
        throw std::runtime_error(std::string("Cannot create SubscriptionImpl ") + fault);
}

/// A track is found by its id. Only an old library may hold one without: it stays listed, and its runs fail.
void requireTrackId(const DatabaseSubscriptionEntry& entry)
{
    refuseIf(entry.type == SubscriptionType::Music && entry.id.empty(), "for music without id");
}

} // namespace

SubscriptionImplPtr SubscriptionImpl::create(WeakContext context, const SubscriptionInfo& info,
                                             DownloadSettings settings)
{
    const DatabaseSubscriptionEntry entry{
        .type = info.type, .name = info.name, .id = info.id, .subscribedDate = currentDate()};
    requireTrackId(entry);
    return std::make_shared<MakeSharedHelper<SubscriptionImpl>>(std::move(context), entry, std::move(settings));
}

SubscriptionImplPtr SubscriptionImpl::createImported(WeakContext context, const ImportedSubscription& imported)
{
    // A record that comes from a link, and not from a file, has no date.
    const DatabaseSubscriptionEntry entry{.type = imported.type,
                                          .name = imported.name,
                                          .id = imported.id,
                                          .subscribedDate =
                                              imported.subscribedDate != 0 ? imported.subscribedDate : currentDate(),
                                          .attributes = imported.attributes};
    requireTrackId(entry);
    return std::make_shared<MakeSharedHelper<SubscriptionImpl>>(std::move(context), entry, imported.downloadSettings());
}

SubscriptionImplPtr SubscriptionImpl::fromDatabaseEntry(WeakContext context, DatabaseSubscriptionEntry entry,
                                                        const DatabaseSubscriptionsDownloadSettingsEntry& settings)
{
    return std::make_shared<MakeSharedHelper<SubscriptionImpl>>(std::move(context), std::move(entry),
                                                                downloadSettingsFromEntry(settings));
}

SubscriptionImpl::SubscriptionImpl(WeakContext context, DatabaseSubscriptionEntry entry, DownloadSettings settings)
    : DatabaseStorable(std::move(context), entry.databaseId, "SubscriptionImpl"),
      EnableAttribute(entry.attributes),
      m_row(std::move(entry)),
      m_settings(std::move(settings))
{
    requireConsistency();
}

void SubscriptionImpl::requireConsistency() const
{
    refuseIf(m_row.type == SubscriptionType::Undefined, "of undefined subscription type");
    refuseIf(m_row.name.empty(), "without name");
    refuseIf(!validSettings(m_row.type, m_settings), "with forbidden settings");
    if (m_row.type == SubscriptionType::User)
        return;

    refuseIf(m_row.isPrivate.has_value(), "with initialised private field and not user type");
    refuseIf(m_row.isLikedPrivate.has_value(), "with initialised liked private field and not user type");
    refuseIf(m_row.isFavoritesPrivate.has_value(), "with initialised favorites private field and not user type");
    refuseIf(m_row.fullyDownloaded.has_value(), "with fullyDownloaded property and not user type");
}

std::string SubscriptionImpl::url() const
{
    switch (type()) {
    case SubscriptionType::User:
        return tiktokreceiver::userPageUrl(name());
    case SubscriptionType::Hashtag:
        return tiktokreceiver::challengePageUrl(name());
    case SubscriptionType::Music:
        return tiktokreceiver::musicPageUrl(name(), id());
    default:
        return {};
    }
}

void SubscriptionImpl::setAttribute(const std::string& key, const std::string& value)
{
    if (updateAttribute(key, value))
        writeToDb();
}

void SubscriptionImpl::setSettings(DownloadSettings settings)
{
    {
        const std::lock_guard lock(m_mutex);
        if (settings == m_settings)
            return;
        // The marks of earlier walks hold only within the bounds that those walks had.
        if (settings.fromDate != m_settings.fromDate || settings.toDate != m_settings.toDate)
            throw std::runtime_error("SubscriptionImpl::setSettings: fromDate and toDate must not be changed");
        m_settings = std::move(settings);
    }
    writeToDb();
}

void SubscriptionImpl::writeAccountMark(std::optional<bool>& mark, std::optional<bool> value)
{
    if (type() == SubscriptionType::User)
        write(mark, value);
}

std::optional<std::int64_t> SubscriptionImpl::barrierPostingDate() const
{
    const std::lock_guard lock(m_mutex);
    if (m_row.fullyDownloaded != true)
        return std::nullopt;

    // A liked post may be newer than posts of the feed that have not been seen yet.
    std::optional<std::int64_t> newest;
    for (const auto& [id, item] : m_downloadedItems) {
        if (item->sourceType() == MediaSourceType::Feed)
            newest = std::max(newest, item->postingDate());
    }

    // The walk that left the mark saw every post down to the end; the ones that failed there wait in the pending
    // items, and the next walk has to come down to the oldest of them to try it again.
    std::optional<std::int64_t> barrier = newest;
    for (const auto& [id, item] : m_pendingItems) {
        if (item->sourceType() != MediaSourceType::Feed)
            continue;
        const std::optional<std::int64_t> posted = item->postingDate();
        if (!posted)
            return std::nullopt;
        barrier = barrier ? std::min(*barrier, *posted) : *posted;
    }
    return barrier;
}

MediaItemPtr SubscriptionImpl::avatar() const
{
    const auto item = read(m_avatar);
    return item && item->isComplete() ? item : nullptr;
}

std::vector<MediaItemPtr> SubscriptionImpl::mediaItems() const
{
    const std::lock_guard lock(m_mutex);
    std::vector<MediaItemPtr> items;
    items.reserve(m_downloadedItems.size());
    for (const auto& [id, item] : m_downloadedItems)
        items.push_back(item);
    return items;
}

std::uint64_t SubscriptionImpl::downloadedMediaCount() const
{
    const std::lock_guard lock(m_mutex);
    return m_downloadedItems.size();
}

std::int64_t SubscriptionImpl::mediaCount() const
{
    const std::lock_guard lock(m_mutex);
    return m_feedMediaCount + m_likedMediaCount + m_favoritesMediaCount;
}

DownloadableMediaItemPtr SubscriptionImpl::findMediaItem(const std::string& mediaId) const
{
    const std::lock_guard lock(m_mutex);
    for (const ItemsById* items : {&m_downloadedItems, &m_pendingItems}) {
        if (const auto found = items->find(mediaId); found != items->end())
            return found->second;
    }
    return nullptr;
}

bool SubscriptionImpl::hasPendingMedia() const
{
    const std::lock_guard lock(m_mutex);
    return !m_pendingItems.empty();
}

void SubscriptionImpl::updateMediaItem(const DownloadableMediaItemPtr& item, bool writeItem)
{
    if (writeItem)
        item->writeToDb();

    const std::lock_guard lock(m_mutex);
    insertItem(item);
}

void SubscriptionImpl::renameMediaItem(const DownloadableMediaItemPtr& item, const std::string& mediaId)
{
    const std::string oldId = item->id();
    item->updateId(mediaId);
    item->writeToDb();

    const std::lock_guard lock(m_mutex);
    eraseItem(oldId);
    insertItem(item);
}

void SubscriptionImpl::insertItem(const DownloadableMediaItemPtr& item)
{
    if (item->mediaType() == MediaType::Avatar && (!m_avatar || m_avatar->recordingDate() < item->recordingDate()))
        m_avatar = item;

    std::string mediaId = item->id();
    if (!item->isComplete()) {
        m_pendingItems.insert_or_assign(std::move(mediaId), item);
        return;
    }

    m_pendingItems.erase(mediaId);
    if (m_downloadedItems.try_emplace(std::move(mediaId), item).second)
        addToCount(item->sourceType(), 1);
}

void SubscriptionImpl::eraseItem(const std::string& mediaId)
{
    m_pendingItems.erase(mediaId);
    if (const auto removed = m_downloadedItems.extract(mediaId))
        addToCount(removed.mapped()->sourceType(), -1);
}

void SubscriptionImpl::addToCount(MediaSourceType source, int amount)
{
    if (source == MediaSourceType::Feed)
        m_feedMediaCount += amount;
    else if (source == MediaSourceType::Liked)
        m_likedMediaCount += amount;
    else if (source == MediaSourceType::Favorites)
        m_favoritesMediaCount += amount;
}

Database::SubscriptionRows SubscriptionImpl::rows(const std::optional<DatabaseId>& databaseId) const
{
    DatabaseSubscriptionEntry entry = read(m_row);
    entry.databaseId = databaseId;
    entry.attributes = attributesJson();
    return {std::move(entry), toDownloadSettingsEntry(settings())};
}

DatabaseId SubscriptionImpl::writeRows(Database& database, const std::optional<DatabaseId>& databaseId) const
{
    auto [entry, settings] = rows(databaseId);
    return database.writeSubscription(std::move(entry), std::move(settings));
}

} // namespace corvane::dravelin
