#pragma once

#include <corvane/tiktok/receiver/ContentSource.h>
#include <corvane/tiktok/receiver/PageJsons.h>

namespace corvane::tiktokreceiver {

/// The posts of an account, a hashtag or a track. Its page may carry the first pack in its own HTML.
class FeedContentSource : public ContentSource
{
public:
    FeedContentSource(const std::weak_ptr<Core>& core, ContentSourceDescription description, WorkingSessionId session,
                      PageJsons pageJsons);

private:
    void receiveFirstPublicationsPack(const Controller& controller, PackCallback callback) override;

    std::error_code parsePublicationsAndStatus(tiktokutils::PublicationList& list,
                                               tiktokutils::PublicationsReceivingStatusDescription& status) const;
    std::vector<Publication> publicationsFromPage(tiktokutils::PublicationDescriptions records);

    const PageJsons m_pageJsons;
    const Logger m_log{"FeedContentSource"};
};

} // namespace corvane::tiktokreceiver
