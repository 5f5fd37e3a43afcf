#pragma once

#include "database/Database.h"
#include "media/DownloadableMediaItem.h"

#include <corvane/downloader/Subscription.h>
#include <corvane/downloader/SubscriptionInfo.h>

#include <map>
#include <unordered_map>
#include <unordered_set>

namespace corvane::dravelin {

/// A subscription as the receivers see it. Any thread may call it.
///
/// The factories throw `std::runtime_error` for data that contradict each other, and write nothing. Apart from
/// attributes and settings, a change stays in memory until the next `writeToDb`.
class SubscriptionImpl : public Subscription, public DatabaseStorable, private EnableAttribute
{
public:
    /// A subscription that begins now, to the source that `info` names.
    static std::shared_ptr<SubscriptionImpl> create(WeakContext context, const SubscriptionInfo& info,
                                                    DownloadSettings settings);
    static std::shared_ptr<SubscriptionImpl> createImported(WeakContext context, const ImportedSubscription& imported);
    /// Also a track without id, which an old library may hold: it is listed under its name, and its runs fail.
    static std::shared_ptr<SubscriptionImpl>
    fromDatabaseEntry(WeakContext context, DatabaseSubscriptionEntry entry,
                      const DatabaseSubscriptionsDownloadSettingsEntry& settings);

    /// The rows that store the subscription's present state under `databaseId`, or under a new id if it has none.
    Database::SubscriptionRows rows(const std::optional<DatabaseId>& databaseId) const;

    std::string name() const override { return read(m_row.name); }
    std::string id() const override { return m_row.id; }
    SubscriptionType type() const override { return m_row.type; }
    std::int64_t subscribedDate() const override { return m_row.subscribedDate; }
    std::string url() const override;
    /// A track that has nothing saved yet takes the title that the service gives it in place of the name that it came
    /// with, which may be the words of its link; its folder is named by it from then on. Once anything of it is saved,
    /// it keeps its name, and its files their folder. The change is written to the database before this returns.
    void learnTitle(const std::string& title);

    std::string attribute(const std::string& key) const override { return attributeValue(key); }
    void setAttribute(const std::string& key, const std::string& value) override;
    /// Takes the value where the subscription has none for the key, without writing it. Returns whether it did.
    bool takeMissingAttribute(const std::string& key, const std::string& value)
    {
        return updateAttributeIfAbsent(key, value);
    }
    std::string serializedAttributes() const override { return attributesJson(); }

    DownloadSettings settings() const override { return read(m_settings); }
    /// Settings that replace unreadable ones may have other dates. Then the marks of earlier walks, which hold within
    /// the dates that those walks had, are withdrawn, and the stored row that could not be read gives way.
    void setSettings(DownloadSettings settings) override;
    bool settingsUnreadable() const override { return read(m_settingsUnreadable); }
    /// Its stored settings could not be read: until they are set again it does not run, and its row is not written.
    void markSettingsUnreadable() { write(m_settingsUnreadable, true); }

    std::optional<std::int64_t> lastUpdateDate() const override { return read(m_row.lastUpdateDate); }
    void setLastUpdateDate(std::int64_t date) { write(m_row.lastUpdateDate, date); }

    // What the service says about access. The setters are ignored for anything but an account.

    std::optional<bool> isPrivate() const override { return read(m_row.isPrivate); }
    std::optional<bool> isLikedPrivate() const override { return read(m_row.isLikedPrivate); }
    std::optional<bool> isFavoritesPrivate() const override { return read(m_row.isFavoritesPrivate); }
    void setPrivate(std::optional<bool> value) { writeAccountMark(m_row.isPrivate, value); }
    void setLikedPrivate(std::optional<bool> value) { writeAccountMark(m_row.isLikedPrivate, value); }

    // How far earlier walks have read, which tells the next one where it may stop.

    /// Some walk has read the feed down to its end or to the from date.
    bool earliestMediaReached() const { return read(m_row.earliestMediaReached); }
    void setEarliestMediaReached(bool value) { write(m_row.earliestMediaReached, value); }
    /// The last walk of the feed reached its end, and every post that it did not save is among the pending items or
    /// above the barrier floor.
    std::optional<bool> fullyDownloaded() const { return read(m_row.fullyDownloaded); }
    void setFullyDownloaded(bool value) { writeAccountMark(m_row.fullyDownloaded, value); }
    /// The same for the liked and the favourite list.
    std::optional<bool> earliestLikedMediaReached() const { return read(m_row.earliestLikedMediaReached); }
    void setEarliestLikedMediaReached(bool value) { write(m_row.earliestLikedMediaReached, value); }
    std::optional<bool> earliestFavoritesMediaReached() const { return read(m_row.earliestFavoritesMediaReached); }
    void setEarliestFavoritesMediaReached(bool value) { write(m_row.earliestFavoritesMediaReached, value); }

    /// The date below which the feed holds nothing that is missing. When it is fully downloaded: that of the newest
    /// downloaded post, of the oldest pending one or the floor, whichever is oldest. When not: the floor or the oldest
    /// pending post, and absent without a floor. Absent when a pending post has no date. Pending posts that walks have
    /// missed `missedWalksLimit` times in a row do not count.
    std::optional<std::int64_t> barrierPostingDate() const;
    /// A date down to which the next walk of the feed reads, whatever else it finds: the barrier that a walk cut short
    /// was reading to, or the place of posts that failed before they became pending items. Stored in the attributes,
    /// and written with the next `writeToDb`.
    std::optional<std::int64_t> barrierFloor() const;
    void setBarrierFloor(std::optional<std::int64_t> date);

    /// Walks in a row that read past a pending feed post without meeting it, or met it without its media, before it
    /// stops holding the barrier: the service no longer has that post. It stays pending, and comes if it reappears.
    static constexpr int missedWalksLimit = 3;
    /// The pending items of the feed, the avatar left out.
    std::vector<DownloadableMediaItemPtr> pendingFeedItems() const;
    /// Counts a walk that missed the item, or, with `met`, starts the count anew. Writes the item if that changes it.
    static void noteWalkPast(const DownloadableMediaItemPtr& item, bool met);

    // The media items.

    MediaItemPtr avatar() const override;
    SharedMediaItems mediaItems() const override;
    std::uint64_t downloadedMediaCount() const override;
    std::int64_t mediaCount() const override;
    std::int64_t feedMediaCount() const override { return read(m_feedMediaCount); }
    std::int64_t likedMediaCount() const override { return read(m_likedMediaCount); }
    std::int64_t favoritesMediaCount() const override { return read(m_favoritesMediaCount); }
    std::int64_t postCount(MediaSourceType source) const override;

    /// Complete or not, from whichever source. Empty if the id is not known.
    DownloadableMediaItemPtr findMediaItem(const std::string& mediaId) const;
    /// Whether some item is known but not complete.
    bool hasPendingMedia() const;
    /// Notes an item whose stored row could not be read, so that its post is not filed again under another row.
    void holdUnusableItem(const std::string& mediaId);
    /// Whether a stored row that could not be read holds that item.
    bool isHeldByUnusableRow(const std::string& mediaId) const;

    /// Files the item as complete or as pending. It is counted once, however often it comes.
    void updateMediaItem(const DownloadableMediaItemPtr& item, bool writeItem);
    /// Gives one of the subscription's items another id, and writes it.
    void renameMediaItem(const DownloadableMediaItemPtr& item, const std::string& mediaId);

protected:
    SubscriptionImpl(WeakContext context, DatabaseSubscriptionEntry entry, DownloadSettings settings);

private:
    using ItemsById = std::unordered_map<std::string, DownloadableMediaItemPtr>;

    template <typename T>
    T read(const T& member) const
    {
        const std::lock_guard lock(m_mutex);
        return member;
    }

    template <typename T, typename Value>
    void write(T& member, const Value& value)
    {
        const std::lock_guard lock(m_mutex);
        member = value;
    }

    void writeAccountMark(std::optional<bool>& mark, std::optional<bool> value);
    /// Needs `m_mutex` held.
    void withdrawWalkMarks();
    void requireConsistency() const;
    DatabaseId writeRows(Database& database, const std::optional<DatabaseId>& databaseId) const override;

    // These need `m_mutex` held.
    void insertItem(const DownloadableMediaItemPtr& item);
    void eraseItem(const std::string& mediaId);
    void addToCount(const DownloadableMediaItem& item, int amount);

    mutable std::mutex m_mutex;
    /// Its type, id and subscribed date never change, nor its name but by `learnTitle`. The bases keep its database id
    /// and its attributes.
    DatabaseSubscriptionEntry m_row;
    DownloadSettings m_settings;
    ItemsById m_downloadedItems;
    /// `m_downloadedItems` as `mediaItems` hands them out. Until it is first handed out, as while a library loads,
    /// it grows with them; after that it changes no more, and is made anew when next asked for after a change.
    mutable std::shared_ptr<std::vector<MediaItemPtr>> m_listedItems = std::make_shared<std::vector<MediaItemPtr>>();
    mutable bool m_listedItemsHandedOut = false;
    ItemsById m_pendingItems;
    DownloadableMediaItemPtr m_avatar;
    std::unordered_set<std::string> m_heldItemIds;
    bool m_settingsUnreadable = false;
    Database::SettingsRow m_settingsRow = Database::SettingsRow::Write;
    std::int64_t m_feedMediaCount = 0;
    std::int64_t m_likedMediaCount = 0;
    std::int64_t m_favoritesMediaCount = 0;
    /// The posts of each source, by `MediaSourceType`.
    std::map<MediaSourceType, std::int64_t> m_postCounts;
};

using SubscriptionImplPtr = std::shared_ptr<SubscriptionImpl>;

} // namespace corvane::dravelin
