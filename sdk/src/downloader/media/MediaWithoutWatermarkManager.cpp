/*
 * Keeps a list of stored items in memory, with one mutex around each use of it after construction.
 * The constructor fills it from database entries and leaves out those that yield no item; later
 * items are appended as they come.
 */
#include "media/MediaWithoutWatermarkManager.h"

#include "database/UnusableRow.h"

namespace corvane::dravelin {

MediaWithoutWatermarkManager::MediaWithoutWatermarkManager(const WeakContext& context,
                                                           std::vector<DatabaseStorableMediaItemEntry> entries)
{
    for (auto& entry : entries) {
        // Copied first, because the lambda moves the whole entry away.
        const std::optional<DatabaseId> databaseId = entry.databaseId;
        if (auto item = fromStoredRow("StorableMediaItems", databaseId,
                                      [&] { return StorableMediaItem::fromDatabaseEntry(context, std::move(entry)); }))
            m_items.push_back(std::move(item));
    }
}

std::vector<MediaItemPtr> MediaWithoutWatermarkManager::mediaItems() const
{
    const std::lock_guard lock(m_mutex);
    // The copy is made under the lock, so the caller can walk through it while other threads add
    // or clear; the items themselves are shared.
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
