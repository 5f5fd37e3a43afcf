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
    return ContentReceiver::processPublications(std::move(page));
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
    subscription().setFullyDownloaded(false);
}

void UserContentReceiver::leaveMarks(ContentReceivingResult walkResult)
{
    const bool reachedEnd = walkResult == ContentReceivingResult::Succeeded;
    if (reachedEnd)
        subscription().setEarliestMediaReached(true);
    // Posts that failed wait as pending items, down to which the next walk reads. A walk cut short may have missed
    // posts between where it stopped and where the one before it stopped, so the next one reads the whole feed.
    if (subscription().earliestMediaReached())
        subscription().setFullyDownloaded(reachedEnd && !hasUntracedFailures());
}

} // namespace corvane::dravelin
