#pragma once

#include <corvane/downloader/MediaTypes.h>
#include <corvane/tiktok/receiver/Publication.h>

namespace corvane::dravelin {

/// One media entry of a received post. A value that never changes.
class IndividualMediaItem
{
public:
    IndividualMediaItem(std::shared_ptr<const tiktokreceiver::Publication> publication, std::size_t index);

    MediaType type() const;
    std::string mediaId() const;
    const std::string& authorName() const { return m_publication->authorName(); }
    const std::string& description() const { return m_publication->description(); }
    std::optional<std::int64_t> postingDate() const { return m_publication->createTime(); }
    std::optional<std::int64_t> width() const { return m_publication->width(m_index); }
    std::optional<std::int64_t> height() const { return m_publication->height(m_index); }
    std::uint64_t indexOfMediaInPublication() const { return m_index; }
    std::uint64_t countOfMediaInPublication() const { return m_publication->mediaCount(); }

    /// The download of the media file or of its cover to `path`.
    downloader::DownloadElement downloadRequest(tiktokreceiver::DownloadEntityType kind, std::string path,
                                                std::function<void(downloader::DownloadResult)> onFinished) const;

private:
    std::shared_ptr<const tiktokreceiver::Publication> m_publication;
    std::size_t m_index;
};

namespace utils {

/// Throws `std::runtime_error` for a post without media.
std::vector<IndividualMediaItem> asIndividualMediaItems(tiktokreceiver::Publication publication);

MediaType toMediaType(tiktokreceiver::PublicationType type);
std::string coverTypeText(tiktokreceiver::DownloadEntityType kind);

} // namespace utils

} // namespace corvane::dravelin
