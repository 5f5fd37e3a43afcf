/*
 * Holds one media item of a download, with its ids, author, dates and saved flags, and carries it
 * between a database entry and the running program. The factories here end in the one constructor,
 * which splits the entry between the base class and this one and throws if a required part is
 * missing. Sizes recorded by `noteSavedSize` let `forgetChangedFiles` notice later that a file has
 * gone or changed, and clear the flag that says it is saved. The id can be replaced while other
 * threads read it, so it has a mutex and is read through `id()`.
 */
#include "media/DownloadableMediaItem.h"

#include "database/Database.h"
#include "database/UnusableRow.h"
#include "media/IndividualMediaItem.h"

#include <corvane/downloader/Utils.h>
#include <corvane/tiktok/receiver/PageUrls.h>
#include <corvane/utils/MakeSharedHelper.h>

#include <charconv>
#include <filesystem>

namespace corvane::dravelin {
namespace {

/// Moves out of `entry` the columns that the base class keeps.
DatabaseStorableMediaItemEntry takeStorageFacts(DatabaseDownloadableMediaItemEntry& entry)
{
    // Only the two paths and the attributes are moved; the rest is copied. The constructor relies
    // on that: it reads `sourceType` and `mediaType` from the same entry after this call, and
    // takes the remaining strings itself.
    return {.databaseId = entry.databaseId,
            .mediaType = entry.mediaType,
            .sourceType = entry.sourceType,
            .recordingDate = entry.recordingDate,
            .height = entry.height,
            .width = entry.width,
            .relativePath = std::move(entry.relativePath),
            .coverRelativePath = std::move(entry.coverRelativePath),
            .attributes = std::move(entry.attributes)};
}

/// The attribute that keeps the size of a saved file of that kind.
const char* savedSizeKey(tiktokreceiver::DownloadEntityType kind)
{
    // Kinds other than the cover share the base class's attribute, so the sizes of the media file
    // and its cover do not overwrite each other.
    return kind == tiktokreceiver::DownloadEntityType::Cover ? "coverSavedSize" : MediaItem::savedSizeAttribute;
}

/// Whether the file at `path` is no longer the one that was saved there.
bool isChanged(const std::string& path, std::optional<std::uintmax_t> savedSize, const Logger& log)
{
    std::error_code error;
    // With an error code this returns false instead of throwing, so a path that cannot be
    // examined, or that is now a folder, counts as gone just as a missing file does.
    if (!std::filesystem::is_regular_file(path, error)) {
        log.info("forgetChangedFiles: the saved file %1% is gone: it is fetched again", path);
        return true;
    }
    // A size counts against the file only if both numbers are known. With 1000 recorded, a file of
    // 980 bytes is changed; with nothing recorded, or if the size cannot be read, being there is
    // enough.
    if (const std::uintmax_t size = std::filesystem::file_size(path, error);
        savedSize && !error && size != *savedSize) {
        log.info("forgetChangedFiles: the saved file %1% has %2% bytes, not %3%: it is fetched again", path, size,
                 *savedSize);
        return true;
    }
    return false;
}

} // namespace

DownloadableMediaItemPtr
DownloadableMediaItem::fromIndividualMediaItem(WeakContext context, std::optional<DatabaseId> subscriptionDatabaseId,
                                               MediaSourceType sourceType, const IndividualMediaItem& item,
                                               RelativePaths paths)
{
    // The database id, recording date, saved flags and attributes are not given here and keep the
    // entry's defaults. A source other than `SingleMedia` needs the subscription's id, or the
    // constructor throws.
    return fromDatabaseEntry(std::move(context), {.subscriptionDatabaseId = subscriptionDatabaseId,
                                                  .mediaType = item.type(),
                                                  .sourceType = sourceType,
                                                  .id = item.mediaId(),
                                                  .authorName = item.authorName(),
                                                  .description = item.description(),
                                                  .postingDate = item.postingDate(),
                                                  .height = item.height(),
                                                  .width = item.width(),
                                                  .relativePath = std::move(paths.media),
                                                  .coverRelativePath = std::move(paths.cover)});
}

DownloadableMediaItemPtr DownloadableMediaItem::fromDatabaseEntry(WeakContext context,
                                                                  DatabaseDownloadableMediaItemEntry&& entry)
{
    return std::make_shared<MakeSharedHelper<DownloadableMediaItem>>(std::move(context), std::move(entry));
}

DownloadableMediaItemPtr DownloadableMediaItem::fromUsableEntry(WeakContext context,
                                                                DatabaseDownloadableMediaItemEntry&& entry)
{
    // Copied first, because the lambda moves the whole entry away, while the row has to stay
    // identifiable if the constructor throws on it.
    const std::optional<DatabaseId> databaseId = entry.databaseId;
    return fromStoredRow("MediaItems", databaseId,
                         [&] { return fromDatabaseEntry(std::move(context), std::move(entry)); });
}

DownloadableMediaItem::DownloadableMediaItem(WeakContext context, DatabaseDownloadableMediaItemEntry&& entry)
    : StorableMediaItem(std::move(context), takeStorageFacts(entry), "DownloadableMediaItem"),
      m_subscriptionDatabaseId(entry.subscriptionDatabaseId),
      m_authorName(std::move(entry.authorName)),
      m_description(std::move(entry.description)),
      m_postingDate(entry.postingDate),
      m_downloaded(entry.downloaded),
      m_coverDownloaded(entry.coverDownloaded),
      m_id(std::move(entry.id))
{
    // An item that came through a subscription must name its owner; only single media may go
    // without. These checks look at the members for the id, owner and author name, since the
    // entry's own strings have been moved out by now.
    if (entry.sourceType != MediaSourceType::SingleMedia && !m_subscriptionDatabaseId)
        throw std::runtime_error("Cannot create not 'single media' DownloadableMediaItem without owner database id");
    if (m_id.empty())
        throw std::runtime_error("Cannot create DownloadableMediaItem without id");
    if (m_authorName.empty())
        throw std::runtime_error("Cannot create DownloadableMediaItem without author name");

    // Worked out once, from the id given at construction; `updateId` replaces the id alone.
    utils::mediaIndexFromId(m_id, entry.mediaType, m_index, m_count);
}

std::string DownloadableMediaItem::id() const
{
    // Returned by value, since a reference would be read after the lock is released, when
    // `updateId` may be replacing the string.
    const std::lock_guard lock(m_idMutex);
    return m_id;
}

std::optional<std::uintmax_t> DownloadableMediaItem::savedSize(tiktokreceiver::DownloadEntityType kind) const
{
    const std::string text = attributeValue(savedSizeKey(kind));
    std::uintmax_t size = 0;
    // The number must take up the whole text: "1024" gives 1024, while "1024x" stops early and
    // gives nothing. Empty text, a minus sign or a number too large for the type give nothing too,
    // which `isChanged` treats as no size recorded.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), size);
    return error == std::errc() && end == text.data() + text.size() && !text.empty() ? std::optional(size)
                                                                                     : std::nullopt;
}

void DownloadableMediaItem::noteSavedSize(tiktokreceiver::DownloadEntityType kind, std::uintmax_t size)
{
    // Plain decimal digits, the only form that `savedSize` reads back. It has to be the size of
    // the finished file, or the next `forgetChangedFiles` takes that file for a changed one.
    updateAttribute(savedSizeKey(kind), std::to_string(size));
}

DownloadableMediaItem::ChangedFiles DownloadableMediaItem::forgetChangedFiles(const Logger& log)
{
    using tiktokreceiver::DownloadEntityType;
    // A file not marked as saved is never looked at, so an item still waiting for its download is
    // not reported as changed. The media file and the cover are judged apart: losing one leaves
    // the other's flag standing.
    const ChangedFiles changed{
        .media = downloaded() && isChanged(filePath(), savedSize(DownloadEntityType::Original), log),
        .cover = coverDownloaded() && isChanged(coverFilePath(), savedSize(DownloadEntityType::Cover), log)};
    if (changed.media)
        setDownloaded(false);
    if (changed.cover)
        setCoverDownloaded(false);
    return changed;
}

void DownloadableMediaItem::updateId(std::string id)
{
    // Checked before anything is touched, so a refused call leaves the old id in place. This keeps
    // the constructor's rule that an item always has an id.
    if (id.empty())
        throw std::runtime_error("DownloadableMediaItem::updateId: cannot set empty id");

    const std::lock_guard lock(m_idMutex);
    m_id = std::move(id);
}

std::string DownloadableMediaItem::url() const
{
    // Other types, avatars among them, get an empty url.
    if (mediaType() != MediaType::Video && mediaType() != MediaType::Photo)
        return {};
    // The page is that of the post, so the address is built from the publication id taken out of
    // the media id, not from the media id itself.
    return tiktokreceiver::videoPageUrl(m_authorName, utils::publicationIdFromMediaId(id()));
}

DatabaseId DownloadableMediaItem::writeRows(Database& database, const std::optional<DatabaseId>& databaseId) const
{
    // The counterpart of the constructor and `takeStorageFacts`: a column added there must be
    // added here as well, or the entry handed to the database carries its default. The id is read
    // through `id()`, so an earlier `updateId` reaches the row with this write.
    return database.writeMediaItem({.databaseId = databaseId,
                                    .subscriptionDatabaseId = m_subscriptionDatabaseId,
                                    .mediaType = mediaType(),
                                    .sourceType = sourceType(),
                                    .id = id(),
                                    .authorName = m_authorName,
                                    .description = m_description,
                                    .postingDate = m_postingDate,
                                    .recordingDate = recordingDate(),
                                    .height = height(),
                                    .width = width(),
                                    .relativePath = relativePath(),
                                    .coverRelativePath = coverRelativePath(),
                                    .downloaded = m_downloaded,
                                    .coverDownloaded = m_coverDownloaded,
                                    .attributes = attributesJson()});
}

} // namespace corvane::dravelin
