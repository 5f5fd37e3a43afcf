#pragma once

#include "files/RelativePaths.h"
#include "media/StorableMediaItem.h"

#include <corvane/tiktok/receiver/Publication.h>

#include <atomic>

namespace corvane::dravelin {

class IndividualMediaItem;

/// A file that comes from a post, with the post's facts and how far its download has got.
///
/// Both factories throw `std::runtime_error` without a type, a path, an id or an author, or without a subscription
/// for anything but a single post.
class DownloadableMediaItem : public StorableMediaItem
{
public:
    /// A new item, of which nothing is downloaded or stored yet.
    static std::shared_ptr<DownloadableMediaItem>
    fromIndividualMediaItem(WeakContext context, std::optional<DatabaseId> subscriptionDatabaseId,
                            MediaSourceType sourceType, const IndividualMediaItem& item, RelativePaths paths);
    static std::shared_ptr<DownloadableMediaItem> fromDatabaseEntry(WeakContext context,
                                                                    DatabaseDownloadableMediaItemEntry&& entry);
    /// The same, but an empty pointer for a row that is of no use; the reason is logged.
    static std::shared_ptr<DownloadableMediaItem> fromUsableEntry(WeakContext context,
                                                                  DatabaseDownloadableMediaItemEntry&& entry);

    std::string id() const override;
    std::string url() const override;
    std::string authorName() const override { return m_authorName; }
    std::string description() const override { return m_description; }
    std::optional<std::int64_t> postingDate() const override { return m_postingDate; }
    std::uint64_t indexOfMediaInPublication() const override { return m_index; }
    std::uint64_t countOfMediaInPublication() const override { return m_count; }

    bool downloaded() const { return m_downloaded; }
    bool coverDownloaded() const { return m_coverDownloaded; }
    /// Only complete items are shown to the user.
    bool isComplete() const { return downloaded() && coverDownloaded(); }

    // None of these writes to the database.

    void setDownloaded(bool value) { m_downloaded = value; }
    void setCoverDownloaded(bool value) { m_coverDownloaded = value; }
    /// The size in bytes that the file of that kind had when it was saved, if it was noted then.
    std::optional<std::uintmax_t> savedSize(tiktokreceiver::DownloadEntityType kind) const;
    void noteSavedSize(tiktokreceiver::DownloadEntityType kind, std::uintmax_t size);
    /// Throws `std::runtime_error` for an empty id.
    void updateId(std::string id);

    /// Which files of the item a change on the disk has cost it.
    struct ChangedFiles
    {
        bool media = false;
        bool cover = false;
    };
    /// Marks as not downloaded each downloaded file of the item that has gone, or has another size than when it was
    /// saved, so that its next download fetches that file again. Each is told in `log`.
    ChangedFiles forgetChangedFiles(const Logger& log);

    /// Marks the item as being fetched again into its place: false if it is already. The runs of its subscription
    /// pass it over until `endFetchingAgain`, so that no two downloads write its files at once.
    bool beginFetchingAgain() { return !m_fetchingAgain.exchange(true); }
    void endFetchingAgain() { m_fetchingAgain = false; }
    bool fetchingAgain() const { return m_fetchingAgain; }

protected:
    DownloadableMediaItem(WeakContext context, DatabaseDownloadableMediaItemEntry&& entry);

private:
    DatabaseId writeRows(Database& database, const std::optional<DatabaseId>& databaseId) const override;

    const std::optional<DatabaseId> m_subscriptionDatabaseId;
    const std::string m_authorName;
    const std::string m_description;
    const std::optional<std::int64_t> m_postingDate;
    std::uint64_t m_index = 0;
    std::uint64_t m_count = 1;
    std::atomic<bool> m_downloaded;
    std::atomic<bool> m_coverDownloaded;
    std::atomic<bool> m_fetchingAgain = false;

    mutable std::mutex m_idMutex;
    std::string m_id;
};

using DownloadableMediaItemPtr = std::shared_ptr<DownloadableMediaItem>;

} // namespace corvane::dravelin
