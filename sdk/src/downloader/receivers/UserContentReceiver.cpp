#include "receivers/UserContentReceiver.h"

#include <corvane/downloader/Utils.h>
#include <corvane/utils/MakeSharedHelper.h>

namespace corvane::dravelin {
namespace {

using tiktokreceiver::Publication;

bool isAvatar(const Publication& post)
{
    return post.type() == tiktokreceiver::PublicationType::Avatar;
}

} // namespace

std::shared_ptr<ContentReceiver> UserContentReceiver::create(Task task)
{
    return std::make_shared<MakeSharedHelper<UserContentReceiver>>(std::move(task));
}

UserContentReceiver::UserContentReceiver(Task task)
    : ContentReceiver(std::move(task), MediaSourceType::Feed),
      m_settings(subscription().settings()),
      m_fullyDownloadedAfterTimestamp(subscription().earliestMediaReached() ? subscription().barrierPostingDate()
                                                                            : std::nullopt)
{}

std::vector<IndividualMediaItem> UserContentReceiver::processPublications(Publications page)
{
    // The avatar, then the posts from the newest down, then those without a date.
    std::ranges::stable_sort(page, std::greater(),
                             [](const Publication& post) { return std::pair(isAvatar(post), post.createTime()); });

    std::erase_if(page, [this](const Publication& post) {
        const auto createTime = post.createTime();
        if (isAvatar(post) || !createTime)
            return false;
        return endsWalk(*createTime) || (m_settings.toDate && *createTime > *m_settings.toDate);
    });
    std::vector<IndividualMediaItem> items = ContentReceiver::processPublications(std::move(page));
    for (const IndividualMediaItem& item : items)
        m_metIds.insert(item.mediaId());
    return items;
}

bool UserContentReceiver::endsWalk(std::int64_t createTime)
{
    if (m_fromDateReached || m_fullyDownloadedTimestampReached)
        return true;

    if (createTime < m_fullyDownloadedAfterTimestamp) {
        m_log.info("processPublications: '%1%' reached timestamp after which all media downloaded "
                   "(media created time = %2%; fullyDownloadedAfterTimestamp = %3%)",
                   subscription().name(), createTime, *m_fullyDownloadedAfterTimestamp);
        m_fullyDownloadedTimestampReached = true;
    } else if (createTime < m_settings.fromDate) {
        m_log.info("processPublications: '%1%' reached fromDate setting (media created time = %2%; fromDate = %3%)",
                   subscription().name(), createTime, *m_settings.fromDate);
        m_fromDateReached = true;
    }
    return m_fromDateReached || m_fullyDownloadedTimestampReached;
}

bool UserContentReceiver::barrierReached() const
{
    if (m_fromDateReached) {
        m_log.info("barrierReached: %1% '%2%' achieve from date bound",
                   utils::subscriptionTypeText(subscription().type()), subscription().name());
    }
    return m_fromDateReached || m_fullyDownloadedTimestampReached;
}

void UserContentReceiver::withdrawCompletionMark()
{
    // Should this walk be cut short, it may have missed posts between where it stops and the barrier that it reads to,
    // and the next walk reads down to that barrier again.
    subscription().setFullyDownloaded(false);
    subscription().setBarrierFloor(m_fullyDownloadedAfterTimestamp);
}

void UserContentReceiver::leaveMarks(ContentReceivingResult walkResult)
{
    const bool reachedEnd = walkResult == ContentReceivingResult::Succeeded;
    notePendingPostsPassed(reachedEnd);
    if (reachedEnd)
        subscription().setEarliestMediaReached(true);
    if (!subscription().earliestMediaReached())
        return;
    if (reachedEnd)
        markWholeWalk();
    else
        markWalkCutShort();
}

/// Posts that failed wait as pending items, down to which the next walk reads, or lie where the floor says.
void UserContentReceiver::markWholeWalk()
{
    std::optional<std::int64_t> floor = failedPostsFloor();
    bool placed = !hasUntracedFailures();
    if (hasUnplacedFailures()) {
        // Where the walk stopped at a bound, the next one reads down to it again; below the last dated post of the
        // feed only reading to its end finds them.
        if (const auto bound = boundReached())
            lowerTo(floor, *bound);
        else
            placed = false;
    }
    subscription().setFullyDownloaded(placed);
    subscription().setBarrierFloor(placed ? floor : std::nullopt);
}

/// The floor that the walk began with stays, lowered to the posts that failed in it. A walk that had no barrier leaves
/// none: the next one reads the whole feed.
void UserContentReceiver::markWalkCutShort()
{
    const std::optional<std::int64_t> kept = subscription().barrierFloor();
    std::optional<std::int64_t> floor = failedPostsFloor();
    if (kept)
        lowerTo(floor, *kept);
    else if (subscription().fullyDownloaded() != true)
        floor.reset();
    subscription().setBarrierFloor(floor);
}

/// The date at which the walk stopped before the end of the feed, if it did.
std::optional<std::int64_t> UserContentReceiver::boundReached() const
{
    if (m_fullyDownloadedTimestampReached)
        return m_fullyDownloadedAfterTimestamp;
    if (m_fromDateReached)
        return m_settings.fromDate;
    return std::nullopt;
}

/// Counts the walks that have read past a pending post without meeting it among the posts that have media.
void UserContentReceiver::notePendingPostsPassed(bool reachedEnd)
{
    const std::optional<std::int64_t> oldestSeen = oldestPostingDateSeen();
    for (const DownloadableMediaItemPtr& item : subscription().pendingFeedItems()) {
        const std::optional<std::int64_t> posted = item->postingDate();
        const bool met = m_metIds.contains(item->id());
        const bool passed = reachedEnd || (posted && oldestSeen && *oldestSeen < *posted);
        if (met || passed)
            SubscriptionImpl::noteWalkPast(item, met);
    }
}

} // namespace corvane::dravelin
