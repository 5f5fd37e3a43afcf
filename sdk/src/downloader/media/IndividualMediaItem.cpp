/*
 * Splits a received post into one small value per media entry and answers for each entry out of
 * that post. `asIndividualMediaItems` moves the post into one shared constant object; each value
 * holds a pointer to it and an index, so the post lives as long as its last entry.
 */
#include "media/IndividualMediaItem.h"

#include <corvane/downloader/Utils.h>

namespace corvane::dravelin {

using tiktokreceiver::DownloadEntityType;
using tiktokreceiver::Publication;
using tiktokreceiver::PublicationType;

IndividualMediaItem::IndividualMediaItem(std::shared_ptr<const Publication> publication, std::size_t index)
    : m_publication(std::move(publication)), m_index(index)
{}

MediaType IndividualMediaItem::type() const
{
    return utils::toMediaType(m_publication->type());
}

std::string IndividualMediaItem::mediaId() const
{
    // Stored items are looked up by this id, so the same entry must give the same text in every
    // run.
    return utils::individualMediaId(m_publication->id(), type(), indexOfMediaInPublication(),
                                    countOfMediaInPublication());
}

downloader::DownloadElement
IndividualMediaItem::downloadRequest(DownloadEntityType kind, std::string path,
                                     std::function<void(downloader::DownloadResult)> onFinished) const
{
    return m_publication->createDownloadElement(kind, std::move(path), m_index, std::move(onFinished));
}

std::vector<IndividualMediaItem> utils::asIndividualMediaItems(Publication publication)
{
    // An empty list would let the post vanish unnoticed; `ContentReceiver` counts the exception as
    // a failed item.
    if (publication.mediaCount() == 0)
        throw std::runtime_error("utils::asIndividualMediaItems: publication media items are empty");

    // `publication` is moved from here on, so the loop reads `shared`. A post of three photos
    // gives the indexes 0, 1 and 2 over one object.
    const auto shared = std::make_shared<const Publication>(std::move(publication));
    std::vector<IndividualMediaItem> items;
    for (std::size_t index = 0; index < shared->mediaCount(); ++index)
        items.emplace_back(shared, index);
    return items;
}

MediaType utils::toMediaType(PublicationType type)
{
    switch (type) {
    case PublicationType::Avatar:
        return MediaType::Avatar;
    case PublicationType::Video:
        return MediaType::Video;
    case PublicationType::Photo:
        return MediaType::Photo;
    // No stored item can be made of this type: the constructor of `StorableMediaItem` throws for
    // it.
    default:
        return MediaType::Undefined;
    }
}

std::string utils::coverTypeText(DownloadEntityType kind)
{
    switch (kind) {
    case DownloadEntityType::Original:
        return "original";
    case DownloadEntityType::Cover:
        return "cover";
    }
    return "unsupported";
}

} // namespace corvane::dravelin
