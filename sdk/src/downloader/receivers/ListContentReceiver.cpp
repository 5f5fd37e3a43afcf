#include "receivers/ListContentReceiver.h"

#include <corvane/utils/MakeSharedHelper.h>

namespace corvane::dravelin {

std::shared_ptr<ContentReceiver> ListContentReceiver::create(Task task, MediaSourceType source)
{
    return std::make_shared<MakeSharedHelper<ListContentReceiver>>(std::move(task), source);
}

ListContentReceiver::ListContentReceiver(Task task, MediaSourceType source)
    : ContentReceiver(std::move(task), source),
      m_wasComplete(
          (isLiked() ? subscription().earliestLikedMediaReached() : subscription().earliestFavoritesMediaReached())
              .value_or(false))
{}

std::vector<IndividualMediaItem> ListContentReceiver::processPublications(Publications page)
{
    std::vector<IndividualMediaItem> items = ContentReceiver::processPublications(std::move(page));
    for (const IndividualMediaItem& item : items) {
        // A post that came through another list, or that an earlier page of this walk has brought, says nothing about
        // where the last walk through this list began.
        const auto known = subscription().findMediaItem(item.mediaId());
        const bool isFirstSight = m_seenIds.insert(item.mediaId()).second;
        m_knownItemReached |= isFirstSight && known && known->sourceType() == sourceType();
    }
    return items;
}

bool ListContentReceiver::barrierReached() const
{
    if (!m_wasComplete || !m_knownItemReached || subscription().hasPendingMedia())
        return false;

    coreLogger(isLiked() ? "LikedContentReceiver" : "FavoritesContentReceiver")
        .info("barrierReached: '%1%' reached media item after which all media downloaded", subscription().name());
    return true;
}

void ListContentReceiver::withdrawCompletionMark()
{
    setCompletionMark(false);
}

void ListContentReceiver::leaveMarks(ContentReceivingResult walkResult)
{
    if (walkResult == ContentReceivingResult::Succeeded)
        setCompletionMark(!hasDownloadErrors());
}

void ListContentReceiver::setCompletionMark(bool value)
{
    if (isLiked())
        subscription().setEarliestLikedMediaReached(value);
    else
        subscription().setEarliestFavoritesMediaReached(value);
}

} // namespace corvane::dravelin
