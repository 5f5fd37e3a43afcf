#pragma once

#include "media/DownloadableMediaItem.h"

namespace corvane::dravelin {

/// The list of posts that were saved by their links. It writes no rows. Any thread may call it.
class SingleMediaManager
{
public:
    SingleMediaManager(const WeakContext& context, std::vector<DatabaseDownloadableMediaItemEntry> entries);

    /// The complete items, in the order in which they were added.
    std::vector<MediaItemPtr> mediaItems() const;
    /// The listed item with the id of `item`, which is added if there is none.
    DownloadableMediaItemPtr update(const DownloadableMediaItemPtr& item);
    void removeAll();

private:
    mutable std::mutex m_mutex;
    std::vector<DownloadableMediaItemPtr> m_items;
};

} // namespace corvane::dravelin
