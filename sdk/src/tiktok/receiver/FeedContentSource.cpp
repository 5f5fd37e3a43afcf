#include "receiver/FeedContentSource.h"

#include "records/LogExcerpt.h"

#include <corvane/tiktok/records/JsonParser.h>

namespace corvane::tiktokreceiver {

FeedContentSource::FeedContentSource(const std::weak_ptr<Core>& core, ContentSourceDescription description,
                                     WorkingSessionId session, PageJsons pageJsons)
    : ContentSource(core, std::move(description), session), m_pageJsons(std::move(pageJsons))
{}

void FeedContentSource::receiveFirstPublicationsPack(const Controller& controller, PackCallback callback)
{
    tiktokutils::PublicationList list;
    tiktokutils::PublicationsReceivingStatusDescription status;
    if (m_pageJsons.publicationsAndOptionalContentSourceInfo.empty() || parsePublicationsAndStatus(list, status)) {
        m_log.info("receiveFirstPublicationsPackImpl: try to receive publications from intercepted request");
        return ContentSource::receiveFirstPublicationsPack(controller, std::move(callback));
    }

    acceptPaging(goesOn(status), status.cursor, list);
    leaveOut(list.unreadable);
    callback({}, publicationsFromPage(std::move(list.publications)));
}

std::error_code
FeedContentSource::parsePublicationsAndStatus(tiktokutils::PublicationList& list,
                                              tiktokutils::PublicationsReceivingStatusDescription& status) const
{
    const std::string& text = m_pageJsons.publicationsAndOptionalContentSourceInfo;
    try {
        JsonParser::parsePublicationList(text, list);
        JsonParser::parsePublicationsReceivingStatus(text, status);
        return {};
    } catch (...) {
        m_log.info("parsePublicationsAndStatus: failed\npublicationsAndOptionalContentSourceInfo content: %1%\n",
                   tiktokutils::logExcerpt(text));
        return Error::CantParseJson;
    }
}

std::vector<Publication> FeedContentSource::publicationsFromPage(tiktokutils::PublicationDescriptions records)
{
    std::vector<Publication> publications = createPublications(std::move(records));
    if (!publications.empty())
        countJsonWithPublications(true);
    if (hasOwnAvatar())
        publications.push_back(avatarDescription());
    return publications;
}

} // namespace corvane::tiktokreceiver
