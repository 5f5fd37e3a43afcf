/*
 * Keeps one list of downloadable items, in which `update` settles which object stands for an id.
 * Unfinished items are listed too, but `mediaItems` leaves them out until both their file and
 * their cover are there.
 */
#include "media/SingleMediaManager.h"

namespace corvane::dravelin {

SingleMediaManager::SingleMediaManager(const WeakContext& context,
                                       std::vector<DatabaseDownloadableMediaItemEntry> entries)
{
    for (auto& entry : entries) {
        if (auto item = DownloadableMediaItem::fromUsableEntry(context, std::move(entry)))
            m_items.push_back(std::move(item));
    }
}

std::vector<MediaItemPtr> SingleMediaManager::mediaItems() const
{
    const std::lock_guard lock(m_mutex);
    std::vector<MediaItemPtr> complete;
    // The lock guards the list, not the items: their flags are atomic and may change during the
    // copy.
    std::ranges::copy_if(m_items, std::back_inserter(complete), &DownloadableMediaItem::isComplete);
    return complete;
}

DownloadableMediaItemPtr SingleMediaManager::update(const DownloadableMediaItemPtr& item)
{
    if (!item)
        throw std::runtime_error("SingleMediaManager::update obj is nullptr");

    const std::lock_guard lock(m_mutex);
    // Search and insertion share one lock, so two threads that bring the same id get the same
    // object. The caller must go on with the returned pointer: if the id is listed already, its
    // own item is not added.
    const auto listed = std::ranges::find(m_items, item->id(), &DownloadableMediaItem::id);
    return listed != m_items.end() ? *listed : m_items.emplace_back(item);
}

void SingleMediaManager::removeAll()
{
    const std::lock_guard lock(m_mutex);
    m_items.clear();
}

} // namespace corvane::dravelin
