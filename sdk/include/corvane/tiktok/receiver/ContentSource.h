#pragma once

#include <corvane/runtime/Controller.h>
#include <corvane/tiktok/receiver/ContentSourceDescription.h>
#include <corvane/tiktok/receiver/Publication.h>
#include <corvane/tiktok/receiver/WorkingSessionId.h>
#include <corvane/tiktok/webview/ReceiverError.h>
#include <corvane/utils/Logger.h>

#include <mutex>

namespace corvane::tiktokreceiver {

class ListLoopGuard;
class WebEngineViewWrapperModerator;

/// A paged list of publications, read from its page in the web view. `Core::getContentSource` makes it.
///
/// The source has the web view until it is destroyed or the core loads another page; after that its packs
/// fail with `CantReceivePublications`. Any thread may call it.
class ContentSource : public std::enable_shared_from_this<ContentSource>
{
public:
    using PackCallback = std::function<void(std::error_code, std::vector<Publication>)>;

    virtual ~ContentSource();

    /// Receives the next pack, the first one included. Ask again only after the callback, which runs on the
    /// async context, and not at all if the source or the core is destroyed first.
    ///
    /// A pack may be empty without being the last. An account's first pack also holds its avatar, at the
    /// front or at the back, and may hold it even together with an error.
    void receiveNextPublicationsPack(const Controller& controller, PackCallback callback);

    /// True before the first pack, and while the service says that more follow and the list has not come round: a
    /// cursor that this walk has been given before, or several packs in a row without a post not seen in it, end the
    /// list as its last pack would.
    bool hasMorePublications() const;

    /// How many posts the packs delivered since the last call have left out, because their records could not be
    /// read. The rest of a pack, and the packs after it, come all the same.
    std::uint64_t takeUnreadablePublications();

    /// Whether the current account may see the publications; absent when that is not known.
    std::optional<bool> receivingState() const { return m_description.isAccessible; }

    /// The identifier of the account, hashtag or track.
    std::string sourceName() const { return m_description.id; }
    /// The account's handle, or the title of the hashtag or track.
    std::string sourceTitle() const { return m_description.name; }
    ContentSourceType sourceType() const { return m_description.type; }

    /// The publication that stands for the source's picture.
    Publication avatarDescription() const;

protected:
    /// Throws `std::runtime_error` if the core or its async context is gone.
    ContentSource(const std::weak_ptr<Core>& core, ContentSourceDescription description, WorkingSessionId session);

    /// Collects the answers that the page has received by itself. Runs on the async context.
    virtual void receiveFirstPublicationsPack(const Controller& controller, PackCallback callback);

    std::vector<Publication> createPublications(tiktokutils::PublicationDescriptions descriptions) const;

    /// True for an account that has chosen a picture.
    bool hasOwnAvatar() const;
    /// Takes the paging state of a delivered pack: `hasMore` as the service says it, and the cursor for the next pack,
    /// empty where it does not tell packs apart.
    void acceptPaging(bool hasMore, const std::string& cursor, const tiktokutils::PublicationList& list);
    /// Whether the list goes on after a delivered pack with this paging. Paging of a kind that the walk cannot follow
    /// makes the pack the last, with a warning that names it, so that its posts are kept.
    bool goesOn(const tiktokutils::PublicationsReceivingStatusDescription& status) const;
    /// Logs the posts of a delivered pack that could not be read, and counts them.
    void leaveOut(const std::vector<tiktokutils::UnreadablePublication>& publications);
    void countJsonWithPublications(bool parsed);

private:
    struct Pack;
    struct PackCoro;
    struct ParsedJsons;
    using Road = void (ContentSource::*)(const std::shared_ptr<PackCoro>&, WebEngineViewWrapperModerator&);

    void runStep(const char* roadName, const Controller& controller, const PackCallback& callback,
                 const std::function<void(Core&)>& step);
    void resume(const std::shared_ptr<PackCoro>& coro);
    template <typename Value>
    std::function<void(Value)> storeAndResume(const std::shared_ptr<PackCoro>& coro, Value& target);

    void receiveFirstPublicationsPackImpl(const std::shared_ptr<PackCoro>& coro, WebEngineViewWrapperModerator& view);
    void receiveNextPublicationsPackImpl(const std::shared_ptr<PackCoro>& coro, WebEngineViewWrapperModerator& view);
    bool shouldScrollAgain(PackCoro& coro);
    void startReadingBack(PackCoro& coro);
    bool readsBack(PackCoro& coro);

    Pack getPublicationsPackImpl(const std::optional<std::vector<std::string>>& jsons);
    ParsedJsons parsePublicationsJsons(const std::vector<std::string>& texts);
    std::error_code judge(const ParsedJsons& parsed) const;
    void acceptStatus(const ParsedJsons& parsed);

    std::string typeName() const { return contentSourceTypeName(sourceType()); }

    const std::weak_ptr<Core> m_core;
    const ContentSourceDescription m_description;
    const WorkingSessionId m_session;
    const Logger m_log{"ContentSource"};
    const std::unique_ptr<ListLoopGuard> m_loopGuard;

    mutable std::mutex m_mutex;
    bool m_hasMore = false;
    std::uint64_t m_unreadablePublications = 0;
    bool m_firstPackRequested = false;

    // Used on the async context alone.
    std::uint64_t m_jsonsWithPublications = 0;
    std::uint64_t m_parsedJsons = 0;
    std::string m_maxCursor;
    /// The packs whose paging the walk has taken.
    std::uint64_t m_packsTaken = 0;
};

} // namespace corvane::tiktokreceiver
