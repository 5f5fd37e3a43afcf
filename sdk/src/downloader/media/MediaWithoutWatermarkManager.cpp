#include "media/MediaWithoutWatermarkManager.h"

namespace corvane::dravelin {

MediaWithoutWatermarkManager::MediaWithoutWatermarkManager(const WeakContext& context,
                                                           std::vector<DatabaseStorableMediaItemEntry> entries)
{
    for (auto& entry : entries)
        m_items.push_back(StorableMediaItem::fromDatabaseEntry(context, std::move(entry)));
}

std::vector<MediaItemPtr> MediaWithoutWatermarkManager::mediaItems() const
{
    const std::lock_guard lock(m_mutex);
    return m_items;
}

void MediaWithoutWatermarkManager::add(std::shared_ptr<StorableMediaItem> item)
{
    const std::lock_guard lock(m_mutex);
    m_items.push_back(std::move(item));
}

void MediaWithoutWatermarkManager::removeAll()
{
    const std::lock_guard lock(m_mutex);
    m_items.clear();
}

} // namespace corvane::dravelin
