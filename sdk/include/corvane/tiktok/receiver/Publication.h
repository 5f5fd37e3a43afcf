#pragma once

#include <corvane/http/download/DownloadElement.h>
#include <corvane/tiktok/records/Records.h>

#include <memory>

namespace corvane::tiktokreceiver {

class Core;

/// The numbers of Avatar, Video and Photo are stored in the media database.
enum class PublicationType : std::int32_t
{
    Undefined = 0,
    Avatar = 1,
    Video = 2,
    Photo = 3,
    Unsupported = 4, ///< A post without downloadable media.
};

/// The two files of a media entry.
enum class DownloadEntityType : std::int32_t
{
    Original = 0,
    Cover = 1,
};

/// One received post. A value that never changes, so any thread may read it.
class Publication
{
public:
    /// No post: its type is `Undefined` and it has no media.
    Publication() = default;

    /// Throws `std::runtime_error` if the description's type is none of the known ones.
    Publication(tiktokutils::PublicationDescription description, const std::weak_ptr<Core>& core);

    const std::string& id() const { return m_description.id; }
    /// The caption.
    const std::string& description() const { return m_description.desc; }
    /// The author's handle.
    const std::string& authorName() const { return m_description.author.user.uniqueId; }
    /// Seconds since 1970.
    std::optional<std::int64_t> createTime() const { return m_description.createTime; }
    PublicationType type() const { return m_type; }

    /// A photo post may have none. What takes an index throws `std::out_of_range` unless it is below this.
    std::size_t mediaCount() const { return m_description.media.size(); }
    std::optional<std::int64_t> width(std::size_t index) const { return m_description.media.at(index).width; }
    std::optional<std::int64_t> height(std::size_t index) const { return m_description.media.at(index).height; }

    /// The download of one file of a media entry, with the referer and the session's present cookies, without
    /// which the service refuses it. Once the core is gone the element has no address, path or handler.
    downloader::DownloadElement createDownloadElement(DownloadEntityType type, std::string filePath, std::size_t index,
                                                      std::function<void(downloader::DownloadResult)> onFinished) const;

private:
    tiktokutils::PublicationDescription m_description;
    PublicationType m_type = PublicationType::Undefined;
    std::weak_ptr<Core> m_core;
};

namespace Utils {

PublicationType toPublicationType(tiktokutils::PublicationType type);

std::vector<Publication> publicationsFromDescriptions(tiktokutils::PublicationDescriptions descriptions,
                                                      const std::weak_ptr<Core>& core);

} // namespace Utils

} // namespace corvane::tiktokreceiver
