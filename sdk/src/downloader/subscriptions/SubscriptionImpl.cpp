/*
 * Keeps one subscription in memory, with its database row, its settings and its media items, and
 * supplies the rows to be written back. The factories lead to one constructor, which throws on an
 * inconsistent row. Items are then sorted into downloaded and pending ones, and the counters
 * follow the downloaded ones. A walk through the feed asks `barrierPostingDate()` how far down it
 * has to read; the floor and the missed walks behind that answer are kept as text attributes.
 * `insertItem()`, `eraseItem()`, `addToCount()` and `withdrawWalkMarks()` take no lock and are
 * called with `m_mutex` held.
 */
#include "subscriptions/SubscriptionImpl.h"

#include "database/Database.h"

#include <corvane/tiktok/receiver/PageUrls.h>
#include <corvane/utils/MakeSharedHelper.h>

#include <charconv>

namespace corvane::dravelin {
namespace {

constexpr char barrierFloorKey[] = "barrierFloor";
constexpr char missedWalksKey[] = "missedWalks";

// The whole text has to be a number that fits: "120" gives 120, while "12x", an empty text and a
// number beyond 64 bits give none.
std::optional<std::int64_t> storedNumber(const std::string& text)
{
    std::int64_t number = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    if (text.empty() || error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return number;
}

int missedWalks(const DownloadableMediaItem& item)
{
    // An empty or unreadable mark counts as no missed walk.
    return static_cast<int>(storedNumber(item.attribute(missedWalksKey)).value_or(0));
}

/// A pending post that no longer holds the barrier: the service no longer has it.
bool isGivenUp(const DownloadableMediaItem& item)
{
    return missedWalks(item) >= SubscriptionImpl::missedWalksLimit;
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
    return std::make_shared<MakeSharedHelper<SubscriptionImpl>>(std::move(context), entry, imported.settings);
}

// `requireTrackId()` is not called here, so a stored track without an id still loads. The
// constructor's checks do apply, and throw.
SubscriptionImplPtr SubscriptionImpl::fromDatabaseEntry(WeakContext context, DatabaseSubscriptionEntry entry,
                                                        const DatabaseSubscriptionsDownloadSettingsEntry& settings)
{
    return std::make_shared<MakeSharedHelper<SubscriptionImpl>>(std::move(context), std::move(entry),
                                                                settings.settings);
}

// The base classes are initialised before the members, so they read `entry` before it is moved
// into `m_row`.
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

    // For other types these fields have to be unset, not merely false: a stored false would make
    // the next load of the row throw. Code that sets them therefore tests the type first.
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

void SubscriptionImpl::learnTitle(const std::string& title)
{
    if (type() != SubscriptionType::Music || title.empty())
        return;
    {
        const std::lock_guard lock(m_mutex);
        // Once the track has an avatar or an item of its own, be it downloaded, pending or held by
        // an unusable row, its name stays as it is.
        const bool holdsFiles =
            m_avatar || !m_downloadedItems.empty() || !m_pendingItems.empty() || !m_heldItemIds.empty();
        if (holdsFiles || m_row.name == title)
            return;
        m_row.name = title;
    }
    writeToDb();
}

void SubscriptionImpl::setAttribute(const std::string& key, const std::string& value)
{
    // The window's thread sets the marks of the views, such as a stack's place or a post seen.
    if (updateAttribute(key, value))
        writeSoon();
}

void SubscriptionImpl::setSettings(DownloadSettings settings)
{
    {
        const std::lock_guard lock(m_mutex);
        // Tested before the comparisons, since with unreadable settings there are no known date
        // bounds to protect, and new dates are accepted. `m_settingsRow` carries the replacement
        // to `writeRows()`, and the callback passed to `writeSoon()` sets it back to `Write`.
        if (m_settingsUnreadable) {
            // The bounds of the earlier walks are not known.
            withdrawWalkMarks();
            m_settingsUnreadable = false;
            m_settingsRow = Database::SettingsRow::ReplaceUnusable;
        } else if (settings == m_settings) {
            return;
        } else if (settings.fromDate != m_settings.fromDate || settings.toDate != m_settings.toDate) {
            // The marks of earlier walks hold only within the bounds that those walks had.
            throw std::runtime_error("SubscriptionImpl::setSettings: fromDate and toDate must not be changed");
        }
        m_settings = std::move(settings);
    }
    // The window's thread sets them, as the user asks for every post of a stack, and waits for no disk.
    writeSoon([this] { write(m_settingsRow, Database::SettingsRow::Write); });
}

void SubscriptionImpl::withdrawWalkMarks()
{
    m_row.earliestMediaReached = false;
    m_row.earliestLikedMediaReached.reset();
    m_row.earliestFavoritesMediaReached.reset();
    // Other types must keep this mark unset, or `requireConsistency()` would refuse the row.
    if (m_row.type == SubscriptionType::User)
        m_row.fullyDownloaded = false;
    updateAttribute(barrierFloorKey, {});
}

void SubscriptionImpl::writeAccountMark(std::optional<bool>& mark, std::optional<bool> value)
{
    // Ignored for other types, whose account marks have to stay unset.
    if (type() == SubscriptionType::User)
        write(mark, value);
}

// Finds the date down to which the next walk has to read, or none if no barrier may stop it. With
// the feed marked complete, downloads dated 100 and 300 give 300; a pending post of 200 lowers
// that to 200, and a floor of 150 lowers it to 150.
std::optional<std::int64_t> SubscriptionImpl::barrierPostingDate() const
{
    const std::optional<std::int64_t> floor = barrierFloor();
    const std::lock_guard lock(m_mutex);
    const bool complete = m_row.fullyDownloaded == true;
    if (!complete && !floor)
        return std::nullopt;

    // A liked post may be newer than posts of the feed that have not been seen yet.
    std::optional<std::int64_t> barrier;
    if (complete) {
        for (const auto& [id, item] : m_downloadedItems) {
            // An empty optional compares less than any date, so an item without a date never
            // raises the barrier.
            if (item->sourceType() == MediaSourceType::Feed)
                barrier = std::max(barrier, item->postingDate());
        }
    }

    // The posts that failed wait in the pending items, and the next walk has to come down to the oldest of them to
    // try it again.
    if (floor)
        lowerTo(barrier, *floor);
    for (const auto& [id, item] : m_pendingItems) {
        // Posts given up are passed over; otherwise one that the service no longer has would pull
        // each later walk down to its date.
        if (item->sourceType() != MediaSourceType::Feed || isGivenUp(*item))
            continue;
        const std::optional<std::int64_t> posted = item->postingDate();
        // A pending post without a date may lie anywhere in the feed, so no barrier can be sure to
        // include it.
        if (!posted)
            return std::nullopt;
        lowerTo(barrier, *posted);
    }
    return barrier;
}

std::optional<std::int64_t> SubscriptionImpl::barrierFloor() const
{
    return storedNumber(attributeValue(barrierFloorKey));
}

void SubscriptionImpl::setBarrierFloor(std::optional<std::int64_t> date)
{
    // No date is stored as an empty text, which `storedNumber()` reads back as none; 0 remains a
    // date of its own.
    updateAttribute(barrierFloorKey, date ? std::to_string(*date) : std::string());
}

std::vector<DownloadableMediaItemPtr> SubscriptionImpl::pendingFeedItems() const
{
    const std::lock_guard lock(m_mutex);
    std::vector<DownloadableMediaItemPtr> items;
    for (const auto& [id, item] : m_pendingItems) {
        if (item->sourceType() == MediaSourceType::Feed)
            items.push_back(item);
    }
    return items;
}

// Counts misses in a row: two walks past the post store "1" and then "2", and a walk that meets it
// clears the mark. A post already given up thus holds the barrier again once it is met.
void SubscriptionImpl::noteWalkPast(const DownloadableMediaItemPtr& item, bool met)
{
    const int missed = met ? 0 : missedWalks(*item) + 1;
    item->setAttribute(missedWalksKey, missed > 0 ? std::to_string(missed) : std::string());
}

MediaItemPtr SubscriptionImpl::avatar() const
{
    const auto item = read(m_avatar);
    // `insertItem()` may set an avatar that is still pending; it is not shown until it is
    // complete.
    return item && item->isComplete() ? item : nullptr;
}

SharedMediaItems SubscriptionImpl::mediaItems() const
{
    const std::lock_guard lock(m_mutex);
    // Built on the first call after a change and then shared between callers. Marking it as handed
    // out makes `insertItem()` drop it rather than alter a list that a caller may be reading.
    if (!m_listedItems) {
        auto items = std::make_shared<std::vector<MediaItemPtr>>();
        items->reserve(m_downloadedItems.size());
        for (const auto& [id, item] : m_downloadedItems)
            items->push_back(item);
        m_listedItems = std::move(items);
    }
    m_listedItemsHandedOut = true;
    return m_listedItems;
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

// Remembers the id of an item whose row could not be made into one. `learnTitle()` counts such an
// id as something the subscription holds.
void SubscriptionImpl::holdUnusableItem(const std::string& mediaId)
{
    const std::lock_guard lock(m_mutex);
    m_heldItemIds.insert(mediaId);
}

bool SubscriptionImpl::isHeldByUnusableRow(const std::string& mediaId) const
{
    const std::lock_guard lock(m_mutex);
    return m_heldItemIds.contains(mediaId);
}

void SubscriptionImpl::updateMediaItem(const DownloadableMediaItemPtr& item, bool writeItem)
{
    // Written before the lock is taken, so that readers do not wait for the database, and a write
    // that throws leaves the maps unchanged. `StoredItemsMaker` passes false, as its rows come
    // from there.
    if (writeItem)
        item->writeToDb();

    const std::lock_guard lock(m_mutex);
    insertItem(item);
}

void SubscriptionImpl::renameMediaItem(const DownloadableMediaItemPtr& item, const std::string& mediaId)
{
    // The maps are keyed by id, so the old one has to be kept before `updateId()` replaces it;
    // `eraseItem()` could not find the entry otherwise.
    const std::string oldId = item->id();
    item->updateId(mediaId);
    item->writeToDb();

    // One lock spans both steps, so that no reader finds the item missing or listed under both
    // ids.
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
        // A later attempt at the same post replaces the earlier pending item. Pending items do not
        // enter the counters.
        m_pendingItems.insert_or_assign(std::move(mediaId), item);
        return;
    }

    m_pendingItems.erase(mediaId);
    // If the id is already there, the first item stays and nothing is counted, so adding an item
    // twice leaves the counters right. The id is moved from here, and so has to be used by the
    // erase above first.
    if (m_downloadedItems.try_emplace(std::move(mediaId), item).second) {
        addToCount(*item, 1);
        // A list that has been handed out stays as it was.
        if (m_listedItems && !m_listedItemsHandedOut)
            m_listedItems->push_back(item);
        else
            m_listedItems.reset();
    }
}

void SubscriptionImpl::eraseItem(const std::string& mediaId)
{
    m_pendingItems.erase(mediaId);
    // The extracted node keeps the item alive while its counts are taken back. It is empty for an
    // id that was merely pending, for which nothing had been counted.
    if (const auto removed = m_downloadedItems.extract(mediaId)) {
        addToCount(*removed.mapped(), -1);
        m_listedItems.reset();
    }
}

std::int64_t SubscriptionImpl::postCount(MediaSourceType source) const
{
    const std::lock_guard lock(m_mutex);
    const auto found = m_postCounts.find(source);
    return found != m_postCounts.end() ? found->second : 0;
}

// Called with 1 on insertion and -1 on removal. The two cancel out as long as the item's source,
// and what `startsPost()` says of it, stay the same in between.
void SubscriptionImpl::addToCount(const DownloadableMediaItem& item, int amount)
{
    const MediaSourceType source = item.sourceType();
    if (startsPost(item))
        m_postCounts[source] += amount;
    if (source == MediaSourceType::Feed)
        m_feedMediaCount += amount;
    else if (source == MediaSourceType::Liked)
        m_likedMediaCount += amount;
    else if (source == MediaSourceType::Favorites)
        m_favoritesMediaCount += amount;
}

Database::SubscriptionRows SubscriptionImpl::rows(const std::optional<DatabaseId>& databaseId) const
{
    // A copy of the row, in which the id and the attributes are replaced: the attributes in
    // `m_row` are those it was constructed with, while later changes are kept by
    // `EnableAttribute`.
    DatabaseSubscriptionEntry entry = read(m_row);
    entry.databaseId = databaseId;
    entry.attributes = attributesJson();
    return {std::move(entry), {.settings = settings()}};
}

DatabaseId SubscriptionImpl::writeRows(Database& database, const std::optional<DatabaseId>& databaseId) const
{
    auto [entry, settings] = rows(databaseId);
    // While the stored settings are unreadable, `Keep` is passed, so that those in memory do not
    // take their place. Once `setSettings()` has supplied new ones, `m_settingsRow` decides.
    const Database::SettingsRow settingsRow = settingsUnreadable() ? Database::SettingsRow::Keep : read(m_settingsRow);
    return database.writeSubscription(std::move(entry), std::move(settings), settingsRow);
}

} // namespace corvane::dravelin
