#pragma once

#include "media/StorableMediaItem.h"

namespace corvane::dravelin {

/// The list of watermark-free copies. It writes no rows. Any thread may call it.
class MediaWithoutWatermarkManager
{
public:
    MediaWithoutWatermarkManager(const WeakContext& context, std::vector<DatabaseStorableMediaItemEntry> entries);

    /// In the order in which they were added.
    std::vector<MediaItemPtr> mediaItems() const;
    void add(std::shared_ptr<StorableMediaItem> item);
    void removeAll();

private:
    mutable std::mutex m_mutex;
    std::vector<MediaItemPtr> m_items;
};

} // namespace corvane::dravelin
