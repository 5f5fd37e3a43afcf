#include <corvane/tiktok/receiver/Publication.h>

#include <corvane/tiktok/receiver/Core.h>
#include <corvane/tiktok/receiver/PageUrls.h>

namespace corvane::tiktokreceiver {
namespace {

std::string addressOf(const tiktokutils::MediaDescription& media, DownloadEntityType type)
{
    switch (type) {
    case DownloadEntityType::Original:
        return media.url;
    case DownloadEntityType::Cover:
        return media.coverUrl;
    }
    return {};
}

} // namespace

Publication::Publication(tiktokutils::PublicationDescription description, const std::weak_ptr<Core>& core)
    : m_description(std::move(description)), m_type(Utils::toPublicationType(m_description.type)), m_core(core)
{
    if (m_type == PublicationType::Undefined)
        throw std::runtime_error("Cannot create tiktokreceiver::Publication of undefined type");
}

downloader::DownloadElement
Publication::createDownloadElement(DownloadEntityType type, std::string filePath, std::size_t index,
                                   std::function<void(downloader::DownloadResult)> onFinished) const
{
    const auto core = m_core.lock();
    if (!core)
        return downloader::DownloadElement({}, {}, nullptr);

    const std::string url = addressOf(m_description.media.at(index), type);
    http::HttpHeaders headers;
    headers.set("referer", siteRootUrl() + "/");
    return {url, std::move(filePath), std::move(onFinished), core->cookiesForUrl(url), std::move(headers)};
}

PublicationType Utils::toPublicationType(tiktokutils::PublicationType type)
{
    switch (type) {
    case tiktokutils::PublicationType::Avatar:
        return PublicationType::Avatar;
    case tiktokutils::PublicationType::Video:
        return PublicationType::Video;
    case tiktokutils::PublicationType::Photo:
        return PublicationType::Photo;
    case tiktokutils::PublicationType::Unsupported:
        return PublicationType::Unsupported;
    }
    return PublicationType::Undefined;
}

std::vector<Publication> Utils::publicationsFromDescriptions(tiktokutils::PublicationDescriptions descriptions,
                                                             const std::weak_ptr<Core>& core)
{
    std::vector<Publication> publications;
    publications.reserve(descriptions.size());
    for (auto& description : descriptions)
        publications.emplace_back(std::move(description), core);
    return publications;
}

} // namespace corvane::tiktokreceiver
