/*
 * Joins the interface through which media is read with storage as a database row. The facts of the
 * file are fixed at construction, while the recording date and the attributes may change.
 * Questions about a post throw here; `DownloadableMediaItem` overrides them with answers, so a
 * caller must know which kind of item it holds before asking.
 */
#pragma once

#include "database/DatabaseStorable.h"

#include <corvane/downloader/MediaItem.h>
#include <corvane/json/EnableAttribute.h>

namespace corvane::dravelin {

/// A file in the output folder. By itself it is one that the program has made, a watermark-free copy.
class StorableMediaItem : public MediaItem, public DatabaseStorable, protected EnableAttribute
{
public:
    /// A stored item, or a new one if the entry has no id. Throws `std::runtime_error` without a type or a path.
    static std::shared_ptr<StorableMediaItem> fromDatabaseEntry(WeakContext context,
                                                                DatabaseStorableMediaItemEntry entry);

    MediaType mediaType() const override { return m_mediaType; }
    MediaSourceType sourceType() const override { return m_sourceType; }
    // Built at each call from the output folder of the moment, so the result should not be taken
    // for a fixed key; `relativePath()` is the part that stays.
    std::string filePath() const override { return absolutePath(m_relativePath); }
    std::string coverFilePath() const override { return absolutePath(m_coverRelativePath); }
    std::optional<std::int64_t> recordingDate() const override;
    std::optional<std::int64_t> height() const override { return m_height; }
    std::optional<std::int64_t> width() const override { return m_width; }

    // These seven throw `std::runtime_error`. They need no return statement because `forbid` is
    // declared `[[noreturn]]`.
    std::string id() const override { forbid("id"); }
    std::string url() const override { forbid("url"); }
    std::string authorName() const override { forbid("authorName"); }
    std::string description() const override { forbid("description"); }
    std::optional<std::int64_t> postingDate() const override { forbid("postingDate"); }
    std::uint64_t indexOfMediaInPublication() const override { forbid("indexOfMediaInPublication"); }
    std::uint64_t countOfMediaInPublication() const override { forbid("countOfMediaInPublication"); }

    std::string attribute(const std::string& key) const override { return attributeValue(key); }
    void setAttribute(const std::string& key, const std::string& value) override;

    /// Below the output folder, beginning with "/".
    const std::string& relativePath() const { return m_relativePath; }
    // May be empty, unlike `relativePath()`, which the constructor checks.
    const std::string& coverRelativePath() const { return m_coverRelativePath; }
    void setRecordingDate(std::int64_t date);

protected:
    // Takes the strings out of `entry`, which the caller must not read afterwards. `className` is
    // handed on to `DatabaseStorable`.
    StorableMediaItem(WeakContext context, DatabaseStorableMediaItemEntry&& entry,
                      const char* className = "StorableMediaItem");

private:
    // Must leave by an exception on every path: returning from a `[[noreturn]]` function is
    // undefined behaviour.
    [[noreturn]] static void forbid(const char* method);

    std::string absolutePath(const std::string& relativePath) const;
    // Virtual, so that a derived class with more to store writes its own rows.
    DatabaseId writeRows(Database& database, const std::optional<DatabaseId>& databaseId) const override;

    // Constant from here to the cover path, and so readable from several threads without a lock.
    const MediaType m_mediaType;
    const MediaSourceType m_sourceType;
    const std::optional<std::int64_t> m_height;
    const std::optional<std::int64_t> m_width;
    const std::string m_relativePath;
    const std::string m_coverRelativePath;

    // Guards the date, whose flag and number could otherwise be read half changed. It is mutable
    // because the constant getter locks it.
    mutable std::mutex m_dateMutex;
    std::optional<std::int64_t> m_recordingDate;
};

} // namespace corvane::dravelin
