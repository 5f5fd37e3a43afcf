#pragma once

#include "files/SavingFolders.h"
#include "media/IndividualMediaItem.h"
#include "subscriptions/SubscriptionImpl.h"

#include <corvane/downloader/Callbacks.h>
#include <corvane/runtime/Controller.h>

#include <deque>
#include <map>
#include <optional>

namespace corvane::tiktokreceiver {
class ContentSource;
}

namespace corvane::dravelin {

/// One walk through one source of a subscription: page by page, and within a page item by item, it downloads what the
/// subscription does not have complete. By itself it reads a hashtag or a track to the end; the subclasses know where
/// an account's lists may be left early.
///
/// Lives on the working strand. A receiver that its owner lets go ends silently.
class ContentReceiver : public std::enable_shared_from_this<ContentReceiver>
{
public:
    /// What every walk is made with.
    struct Task
    {
        WeakContext context;
        SubscriptionImplPtr subscription;
        Controller controller;
        /// May be empty.
        MediaCallback onMedia;
        /// Called once, after the subscription has been written.
        std::function<void(ContentReceivingResult)> onResult;
    };

    static std::shared_ptr<ContentReceiver> create(Task task, MediaSourceType source);
    virtual ~ContentReceiver();

    /// Starts the walk, after this call has returned.
    void receive();

protected:
    using Publications = std::vector<tiktokreceiver::Publication>;

    /// Throws `std::runtime_error` without a context or a subscription.
    ContentReceiver(Task task, MediaSourceType source);

    SubscriptionImpl& subscription() const { return *m_task.subscription; }
    MediaSourceType sourceType() const { return m_sourceType; }
    bool hasDownloadErrors() const { return m_statistics.downloadedWithErrors > 0; }
    /// Whether some post failed before it became a pending item, and had no date to tell its place in the list.
    bool hasUntracedFailures() const { return m_statistics.untracedFailures > 0; }
    /// Whether some post whose record could not be read has had no dated post after it: it lies below the oldest one.
    bool hasUnplacedFailures() const { return m_statistics.unplacedFailures > 0; }
    /// The posting date down to which a later walk has to read to meet again the posts that failed before they became
    /// pending items, where their place is known. Absent when there were none.
    std::optional<std::int64_t> failedPostsFloor() const { return m_statistics.failedPostsFloor; }
    /// The oldest posting date of the posts that the list has given so far, unavailable ones included.
    std::optional<std::int64_t> oldestPostingDateSeen() const { return m_oldestPostingDate; }

    /// The items of the posts, in order. A post without media counts as a failed download.
    virtual std::vector<IndividualMediaItem> processPublications(Publications page);
    /// Asked after each page: whether the subscription has everything that the further pages hold.
    virtual bool barrierReached() const { return false; }
    /// Withdraws the mark which says that nothing is missing below the newest known item: a walk that downloads makes
    /// it untrue until it has reached the older items. Called, and stored, before the first download.
    virtual void withdrawCompletionMark() {}
    /// Sets the marks for the next walk. `Succeeded` means that this one reached its end, even if downloads failed.
    virtual void leaveMarks(ContentReceivingResult) {}

private:
    struct Statistics
    {
        std::uint64_t totalReceived = 0;
        std::uint64_t unavailable = 0;
        std::uint64_t newReceived = 0;
        std::uint64_t previouslyDownloaded = 0;
        /// Includes the avatar.
        std::uint64_t successfullyDownloaded = 0;
        std::uint64_t downloadedWithErrors = 0;
        /// Of those, the ones that left no pending item and whose place in the list is not known.
        std::uint64_t untracedFailures = 0;
        /// Of those, the files whose host gave no answer.
        std::uint64_t unanswered = 0;
        /// Of those, the ones whose host could not be looked up.
        std::uint64_t notLookedUp = 0;
        /// Posts whose records could not be read, and that wait for a later page to tell where they lie.
        std::uint64_t unplacedFailures = 0;
        /// See `failedPostsFloor`.
        std::optional<std::int64_t> failedPostsFloor;
        bool avatarIncluded = false;
    };

    template <typename... Args>
    auto continueWith(void (ContentReceiver::*step)(ApplicationContextImpl&, Args...));

    // The steps of the walk, in order. Each ends by finishing the walk or by starting the next.
    void receiveInfo(ApplicationContextImpl& context);
    void onInfoReceived(ApplicationContextImpl& context, std::error_code error,
                        std::shared_ptr<tiktokreceiver::ContentSource> source);
    void receiveNextPage();
    void onPublicationsReceived(ApplicationContextImpl& context, std::error_code error, Publications page);
    void downloadMediaPack(ApplicationContextImpl& context);

    /// One item's download on its way.
    struct Download
    {
        DownloadableMediaItemPtr item;
        /// What `item` is downloaded from, for another try.
        IndividualMediaItem request;
        /// Set once its file has fallen behind the pace: the walk goes on without it.
        bool beside = false;
    };

    /// Told while the download goes on; the next item goes meanwhile.
    void onFallenBehind(ApplicationContextImpl& context, std::shared_ptr<Download> download);
    void onMediaDownloaded(ApplicationContextImpl& context, std::shared_ptr<Download> download,
                           downloader::DownloadResult result);
    void onFinish(ContentReceivingResult walkResult);

    bool isStopped() const;
    /// Why the walk may not go on, if it may not.
    std::optional<ContentReceivingResult> interruption(const ApplicationContextImpl& context) const;
    ContentReceivingResult checkLimits(const ApplicationContextImpl& context) const;
    /// Whether the source's folder takes no file, for a cause that the next file meets too; told in the log.
    bool refusesFiles(const ApplicationContextImpl& context) const;

    void storePrivacyMark();
    bool needsDownload(const IndividualMediaItem& item);
    bool announceDownloads();
    bool startDownload(ApplicationContextImpl& context, const IndividualMediaItem& item);
    DownloadableMediaItemPtr createMediaItem(const IndividualMediaItem& item);
    void countFailedItem(bool leftPendingItem, std::optional<std::int64_t> place);
    bool setAside(const IndividualMediaItem& request, downloader::DownloadResult result);
    void placeFailedPosts(const Publications& page);
    void notePostingDates(const Publications& page);
    void logStatistics(ContentReceivingResult result) const;
    /// Every failed file met a host that gave no answer: the network, not the feed, is to blame.
    /// The result of a walk whose files failed for the network alone: for a host that could not be looked up, if any
    /// could not; nothing if some failed otherwise.
    std::optional<ContentReceivingResult> networkFailure() const
    {
        if (!hasDownloadErrors() || m_statistics.unanswered != m_statistics.downloadedWithErrors)
            return std::nullopt;
        return m_statistics.notLookedUp > 0 ? ContentReceivingResult::HostLookupError
                                            : ContentReceivingResult::NetworkError;
    }

    Task m_task;
    const MediaSourceType m_sourceType;
    const Logger m_log = coreLogger("ContentReceiver");

    std::shared_ptr<tiktokreceiver::ContentSource> m_source;
    /// The items of the present page that have not been looked at yet.
    std::deque<IndividualMediaItem> m_mediaPack;
    /// The items whose server answered too slowly, to be tried again once no page is left to wait for them.
    std::deque<IndividualMediaItem> m_setAside;
    /// The download whose end the walk waits for before it takes the next item; null while there is none.
    std::shared_ptr<Download> m_inLine;
    /// The downloads that go on beside the walk, whose files fell behind the pace as they started: they hold up no
    /// other item, and the walk ends only after them.
    std::size_t m_beside = 0;
    /// Set while the walk waits for the downloads beside it alone, to end or to take the items set aside.
    bool m_waitsForBeside = false;
    /// How the walk ended while downloads beside it went on, to be told once they have ended.
    std::optional<ContentReceivingResult> m_finishAfterBeside;
    /// By media id, how often the items of this walk have met an answer that came too slowly.
    std::map<std::string, int> m_slowAnswers;
    Statistics m_statistics;
    std::optional<std::int64_t> m_oldestPostingDate;
    bool m_downloadsAnnounced = false;
    bool m_notEnoughFreeSpace = false;
    /// The source's folder once it is ready; the walk ends when it goes, or the output folder does.
    std::string m_folder;
    /// Held while the walk saves into `m_folder`, which no other download makes again meanwhile.
    SavingFolders::Occupancy m_folderOccupancy;
    /// A file failed because the folder takes none, as a read-only one: the next would fail alike.
    bool m_folderRefuses = false;
};

} // namespace corvane::dravelin
