#pragma once

#include <corvane/downloader/MediaTypes.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace corvane::dravelin {

/// One video, photo or avatar in the output folder, with its cover and its row in the media database.
/// Any thread may call it. Dates are seconds since 1970 and texts are UTF-8.
class MediaItem
{
public:
    MediaItem(const MediaItem&) = delete;
    MediaItem& operator=(const MediaItem&) = delete;
    virtual ~MediaItem() = default;

    virtual MediaType mediaType() const = 0;
    virtual MediaSourceType sourceType() const = 0;
    /// Both paths are absolute, and empty once the application context is gone. A photo is its own cover.
    virtual std::string filePath() const = 0;
    virtual std::string coverFilePath() const = 0;
    /// When the file was saved.
    virtual std::optional<std::int64_t> recordingDate() const = 0;
    virtual std::optional<std::int64_t> height() const = 0;
    virtual std::optional<std::int64_t> width() const = 0;

    // The facts of the post. A watermark-free copy has no post: for it these seven throw `std::runtime_error`.

    /// The post's id; for a photo followed by "_index_", its index, "_" and the post's number of photos.
    virtual std::string id() const = 0;
    /// The post's page; empty for an avatar.
    virtual std::string url() const = 0;
    virtual std::string authorName() const = 0;
    virtual std::string description() const = 0;
    virtual std::optional<std::int64_t> postingDate() const = 0;
    /// Counts from 0.
    virtual std::uint64_t indexOfMediaInPublication() const = 0;
    virtual std::uint64_t countOfMediaInPublication() const = 0;

    /// The attribute under which the size in bytes of the item's file is noted when it is saved; an item saved by an
    /// older version has none.
    static constexpr char savedSizeAttribute[] = "savedSize";

    /// Empty when the key is absent.
    virtual std::string attribute(const std::string& key) const = 0;
    /// An empty value removes the key. A change is written to the database before this returns.
    virtual void setAttribute(const std::string& key, const std::string& value) = 0;

protected:
    MediaItem() = default;
};

/// Whether the item stands for its post where posts are counted: a video, or the first picture of a photo post, whose
/// other pictures are items of their own. An avatar is no post.
inline bool startsPost(const MediaItem& item)
{
    return item.mediaType() != MediaType::Avatar && item.indexOfMediaInPublication() == 0;
}

using MediaItemPtr = std::shared_ptr<MediaItem>;
/// A list of items that stays as it was handed out: its holders share it, and nobody changes it.
using SharedMediaItems = std::shared_ptr<const std::vector<MediaItemPtr>>;

} // namespace corvane::dravelin
