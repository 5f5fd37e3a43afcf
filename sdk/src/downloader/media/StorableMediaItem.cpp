/*
 * Turns database entries into items and items back into entries. The constructor takes the entry
 * over and refuses one without a type or a path. Afterwards only the recording date, under its own
 * mutex, and the attributes change here; absolute paths are put together anew at each call.
 */
#include "media/StorableMediaItem.h"

#include "context/ApplicationContextImpl.h"
#include "database/Database.h"

#include <corvane/utils/MakeSharedHelper.h>

namespace corvane::dravelin {

std::shared_ptr<StorableMediaItem> StorableMediaItem::fromDatabaseEntry(WeakContext context,
                                                                        DatabaseStorableMediaItemEntry entry)
{
    return std::make_shared<MakeSharedHelper<StorableMediaItem>>(std::move(context), std::move(entry));
}

StorableMediaItem::StorableMediaItem(WeakContext context, DatabaseStorableMediaItemEntry&& entry, const char* className)
    : DatabaseStorable(std::move(context), entry.databaseId, className),
      EnableAttribute(entry.attributes),
      m_mediaType(entry.mediaType),
      m_sourceType(entry.sourceType),
      m_height(entry.height),
      m_width(entry.width),
      m_relativePath(std::move(entry.relativePath)),
      m_coverRelativePath(std::move(entry.coverRelativePath)),
      m_recordingDate(entry.recordingDate)
{
    // The checks read the members, since the path has been moved out of `entry` by now. An empty
    // cover path is accepted.
    if (m_mediaType == MediaType::Undefined)
        throw std::runtime_error("Cannot create StorableMediaItem of undefined media item type");
    if (m_relativePath.empty())
        throw std::runtime_error("Cannot create StorableMediaItem without relative path to file");
}

std::optional<std::int64_t> StorableMediaItem::recordingDate() const
{
    const std::lock_guard lock(m_dateMutex);
    return m_recordingDate;
}

// Unlike `setAttribute`, this asks for no write; the date reaches the database when the item's row
// is next written.
void StorableMediaItem::setRecordingDate(std::int64_t date)
{
    const std::lock_guard lock(m_dateMutex);
    m_recordingDate = date;
}

void StorableMediaItem::setAttribute(const std::string& key, const std::string& value)
{
    // The window's thread sets the marks of the views, such as a stack's place or a post seen.
    if (updateAttribute(key, value))
        writeSoon();
}

void StorableMediaItem::forbid(const char* method)
{
    throw std::runtime_error(format("StorableMediaItem::%1%: this method is forbidden for StorableMediaItem", method));
}

std::string StorableMediaItem::absolutePath(const std::string& relativePath) const
{
    const auto owner = context().lock();
    // Joined without a separator, as the relative path brings its own "/": "/out" and "/a.mp4"
    // give "/out/a.mp4". The result is empty once the application context has gone, and the output
    // folder itself for an empty relative path.
    return owner ? owner->savingDirectory() + relativePath : std::string();
}

DatabaseId StorableMediaItem::writeRows(Database& database, const std::optional<DatabaseId>& databaseId) const
{
    // `recordingDate()` takes `m_dateMutex`, which is not recursive, so this must not be called
    // with that mutex held. The other members read directly are constant.
    return database.writeStorableMediaItem({.databaseId = databaseId,
                                            .mediaType = m_mediaType,
                                            .sourceType = m_sourceType,
                                            .recordingDate = recordingDate(),
                                            .height = m_height,
                                            .width = m_width,
                                            .relativePath = m_relativePath,
                                            .coverRelativePath = m_coverRelativePath,
                                            .attributes = attributesJson()});
}

} // namespace corvane::dravelin
