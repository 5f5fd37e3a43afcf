#include <corvane/tiktok/receiver/ContentSource.h>

#include "receiver/ListLoopGuard.h"
#include "records/JsonFields.h"
#include "records/LogExcerpt.h"
#include "records/RecordParsers.h"

#include <corvane/http/context/AsyncContextBinder.h>
#include <corvane/tiktok/receiver/Core.h>
#include <corvane/tiktok/receiver/Utils.h>
#include <corvane/tiktok/webview/WebEngineViewWrapperModerator.h>

#include <boost/asio/coroutine.hpp>
#include <boost/exception/diagnostic_information.hpp>
#include <nlohmann/json.hpp>

namespace corvane::tiktokreceiver {
namespace {

using boost::current_exception_diagnostic_information;

/// How often one request may meet the cursor of the previous pack before it gives up.
constexpr unsigned unchangedCursorLimit = 3;

/// Part of the address of the picture that the service gives to accounts without one.
constexpr std::string_view defaultAvatarPath = "musically-maliva-obj/1594805258216454";

constexpr char firstPackRoad[] = "receiveFirstPublicationsPackImpl";
constexpr char nextPackRoad[] = "receiveNextPublicationsPackImpl";

bool mentionsPublications(const std::string& answer)
{
    return answer.find("itemList") != std::string::npos || answer.find("items") != std::string::npos;
}

/// An answer that is parsed when it is first read, and only once however many records are read from it.
class LazyDocument
{
public:
    explicit LazyDocument(const std::string& text) : m_text(text) {}

    template <typename Record>
    Record read()
    {
        if (!m_document)
            m_document.emplace(tiktokutils::parseDocument(m_text));
        return m_document->get<Record>();
    }

private:
    const std::string& m_text;
    std::optional<nlohmann::json> m_document;
};

} // namespace

struct ContentSource::Pack
{
    std::error_code error;
    std::vector<Publication> publications;
    /// Of a page whose cursor stayed put: counted only if the walk ends with it, since it is asked for again else.
    std::vector<tiktokutils::UnreadablePublication> unreadable;
};

/// One request for a pack on its way.
struct ContentSource::PackCoro : boost::asio::coroutine
{
    PackCoro(Road road, const char* roadName, const Controller& controller, PackCallback callback)
        : road(road), roadName(roadName), controller(controller), callback(std::move(callback))
    {}

    const Road road;
    const char* const roadName;
    const Controller controller;
    const PackCallback callback;

    bool scrolled = false;
    std::optional<std::vector<std::string>> jsons;
    Pack pack;
    unsigned cursorRepeats = 0;
    /// Set while the list of a page opened again is read back to where the walk was, with the packs read so.
    bool readingBack = false;
    std::uint64_t packsReadBack = 0;
};

/// What the captured answers of one collection hold.
struct ContentSource::ParsedJsons
{
    tiktokutils::PublicationList list;
    tiktokutils::PublicationsReceivingStatusDescription status;
    std::uint64_t withPublications = 0;
    bool publicationsFailed = false;
    bool statusFailed = false;
};

ContentSource::ContentSource(const std::weak_ptr<Core>& core, ContentSourceDescription description,
                             WorkingSessionId session)
    : m_core(core),
      m_description(std::move(description)),
      m_session(session),
      m_loopGuard(std::make_unique<ListLoopGuard>())
{
    const auto owner = m_core.lock();
    if (!owner)
        throw std::runtime_error("Cannot create ContentSource without Core");
    if (owner->asyncContext().expired())
        throw std::runtime_error("Cannot create ContentSource without async context");
}

ContentSource::~ContentSource()
{
    try {
        m_log.info("~ContentSource: %1% '%2%'; %3% json(s) with publications received; %4% of them parsed successfully",
                   typeName(), sourceTitle(), m_jsonsWithPublications, m_parsedJsons);
        if (const auto core = m_core.lock())
            core->closeSession(m_session);
    } catch (...) {
        m_log.error("~ContentSource: exception for %1%: %2%", typeName(), current_exception_diagnostic_information());
    }
}

void ContentSource::receiveNextPublicationsPack(const Controller& controller, PackCallback callback)
{
    const auto core = m_core.lock();
    const auto context = core ? core->asyncContext().lock() : nullptr;
    if (!context)
        return;

    std::unique_lock lock(m_mutex);
    const bool first = !std::exchange(m_firstPackRequested, true);
    lock.unlock();

    PackCallback bound = AsyncContextBinder(context, std::move(callback));
    context->post([this, self = shared_from_this(), first, controller, bound = std::move(bound)] {
        if (first)
            runStep(firstPackRoad, controller, bound, [&](Core&) { receiveFirstPublicationsPack(controller, bound); });
        else
            resume(std::make_shared<PackCoro>(&ContentSource::receiveNextPublicationsPackImpl, nextPackRoad, controller,
                                              bound));
    });
}

bool ContentSource::hasMorePublications() const
{
    const std::lock_guard lock(m_mutex);
    return m_hasMore || !m_firstPackRequested;
}

Publication ContentSource::avatarDescription() const
{
    tiktokutils::PublicationDescription avatar;
    avatar.type = tiktokutils::PublicationType::Avatar;
    avatar.createTime = 0;
    avatar.author.user.uniqueId = m_description.name;
    avatar.media.push_back({.coverUrl = m_description.avatarThumbUrl, .url = m_description.avatarUrl});
    avatar.id = Utils::avatarIdFromUrl(m_description.avatarUrl);
    if (avatar.id.empty())
        m_log.warning("avatarDescription: can't get avatar id from url = '%1%'", m_description.avatarUrl);
    return {std::move(avatar), m_core};
}

void ContentSource::receiveFirstPublicationsPack(const Controller& controller, PackCallback callback)
{
    resume(std::make_shared<PackCoro>(&ContentSource::receiveFirstPublicationsPackImpl, firstPackRoad, controller,
                                      std::move(callback)));
}

std::vector<Publication> ContentSource::createPublications(tiktokutils::PublicationDescriptions descriptions) const
{
    return Utils::publicationsFromDescriptions(std::move(descriptions), m_core);
}

bool ContentSource::hasOwnAvatar() const
{
    const std::string& url = m_description.avatarUrl;
    return sourceType() == ContentSourceType::User && !url.empty() && url.find(defaultAvatarPath) == std::string::npos;
}

void ContentSource::acceptPaging(bool hasMore, const std::string& cursor, const tiktokutils::PublicationList& list)
{
    std::vector<std::string> ids;
    for (const auto& record : list.publications)
        ids.push_back(record.id);
    for (const auto& record : list.unreadable) {
        if (!record.id.empty())
            ids.push_back(record.id);
    }

    const ListLoopGuard::Verdict verdict = m_loopGuard->take(cursor, ids);
    if (hasMore && verdict != ListLoopGuard::Verdict::GoesOn) {
        m_log.warning("acceptPaging: %1% '%2%' is taken as ended, though the service says that more follow: %3%",
                      typeName(), sourceTitle(), verdictText(verdict));
        hasMore = false;
    }

    const std::lock_guard lock(m_mutex);
    m_hasMore = hasMore;
}

bool ContentSource::goesOn(const tiktokutils::PublicationsReceivingStatusDescription& status) const
{
    if (status.oddity.empty())
        return status.hasMore.value_or(false);
    m_log.warning("goesOn: %1% '%2%' ends here, as its paging is of an unexpected kind: %3%", typeName(), sourceTitle(),
                  status.oddity);
    return false;
}

void ContentSource::leaveOut(const std::vector<tiktokutils::UnreadablePublication>& publications)
{
    for (const auto& publication : publications) {
        m_log.error("leaveOut: the publication '%1%' of %2% '%3%' can't be read and is left out: %4%\nContent: %5%",
                    publication.id, typeName(), sourceTitle(), publication.reason,
                    tiktokutils::logExcerpt(publication.record));
    }
    const std::lock_guard lock(m_mutex);
    m_unreadablePublications += publications.size();
}

std::uint64_t ContentSource::takeUnreadablePublications()
{
    const std::lock_guard lock(m_mutex);
    return std::exchange(m_unreadablePublications, 0);
}

void ContentSource::countJsonWithPublications(bool parsed)
{
    ++m_jsonsWithPublications;
    if (parsed)
        ++m_parsedJsons;
}

/// Runs one step of a request, unless the request has been stopped or has lost its core.
void ContentSource::runStep(const char* roadName, const Controller& controller, const PackCallback& callback,
                            const std::function<void(Core&)>& step)
{
    const auto core = m_core.lock();
    if (!core)
        return;
    if (controller.impl()->isStopped())
        return callback(Error::Cancelled, {});

    try {
        step(*core);
    } catch (...) {
        m_log.error("%1%: %2% '%3%' publications receiving unexpected exception: %4%", roadName, typeName(),
                    sourceTitle(), current_exception_diagnostic_information());
        callback(Error::Unexpected, {});
    }
}

void ContentSource::resume(const std::shared_ptr<PackCoro>& coro)
{
    runStep(coro->roadName, coro->controller, coro->callback, [&](Core& core) {
        if (core.isCurrentSession(m_session))
            return (this->*coro->road)(coro, *core.webEngineViewWrapper());

        // Whatever the view holds now would be another source's posts.
        m_log.error("%1%: %2% '%3%' has lost the web view to another page", coro->roadName, typeName(), sourceTitle());
        coro->callback(Error::CantReceivePublications, {});
    });
}

/// The completion that puts its answer into `target`, a member of `coro`, and goes on with the request.
template <typename Value>
std::function<void(Value)> ContentSource::storeAndResume(const std::shared_ptr<PackCoro>& coro, Value& target)
{
    return [weak = weak_from_this(), coro, &target](Value answer) {
        target = std::move(answer);
        if (const auto self = weak.lock())
            self->resume(coro);
    };
}

void ContentSource::receiveFirstPublicationsPackImpl(const std::shared_ptr<PackCoro>& coro,
                                                     WebEngineViewWrapperModerator& view)
{
    Pack& pack = coro->pack;
    BOOST_ASIO_CORO_REENTER(*coro)
    {
        // The page asks for the start of its list by itself.
        BOOST_ASIO_CORO_YIELD view.tryToGetJsonsWithPublications(coro->controller, sourceType(),
                                                                 storeAndResume(coro, coro->jsons));

        pack = getPublicationsPackImpl(coro->jsons);
        if (hasOwnAvatar())
            pack.publications.insert(pack.publications.begin(), avatarDescription());
        coro->callback(pack.error, std::move(pack.publications));
    }
}

void ContentSource::receiveNextPublicationsPackImpl(const std::shared_ptr<PackCoro>& coro,
                                                    WebEngineViewWrapperModerator& view)
{
    Pack& pack = coro->pack;
    BOOST_ASIO_CORO_REENTER(*coro)
    {
        for (;;) {
            // Reaching the bottom makes the page ask for more.
            BOOST_ASIO_CORO_YIELD view.scrollPageDown(coro->controller, storeAndResume(coro, coro->scrolled));
            // Collected even if the page did not grow, which the end of a list need not make it do.
            BOOST_ASIO_CORO_YIELD view.tryToGetJsonsWithPublications(coro->controller, sourceType(),
                                                                     storeAndResume(coro, coro->jsons));
            if (view.takePageReopened())
                startReadingBack(*coro);
            if (coro->readingBack && readsBack(*coro))
                continue;

            pack = getPublicationsPackImpl(coro->jsons);
            if (!coro->scrolled && pack.publications.empty() && hasMorePublications())
                pack.error = Error::CantScrollPage;
            if (!shouldScrollAgain(*coro))
                break;
        }

        coro->callback(pack.error, std::move(pack.publications));
    }
}

void ContentSource::startReadingBack(PackCoro& coro)
{
    m_log.warning("receiveNextPublicationsPackImpl: the page of %1% '%2%' was opened again; its list is read back to "
                  "where the walk was (cursor %3%)",
                  typeName(), sourceTitle(), m_maxCursor);
    coro.readingBack = true;
    coro.packsReadBack = 0;
}

/// Drops the posts of a pack that the walk has had before, on the way back to where it was: true while they are such,
/// up to and with the pack that ended where the walk was. A list that does not come back there within as many packs
/// as the walk has taken, and one more, is read on from where it stands, its loops guarded as ever.
bool ContentSource::readsBack(PackCoro& coro)
{
    if (!coro.jsons || std::ranges::all_of(*coro.jsons, &std::string::empty) ||
        ++coro.packsReadBack > m_packsTaken + 1) {
        m_log.warning("readsBack: %1% '%2%' did not come back to where the walk was", typeName(), sourceTitle());
        coro.readingBack = false;
        return false;
    }
    const ParsedJsons parsed = parsePublicationsJsons(*coro.jsons);
    if (parsed.status.cursor == m_maxCursor) {
        m_log.info("readsBack: %1% '%2%' is back where the walk was, after %3% pack(s)", typeName(), sourceTitle(),
                   coro.packsReadBack);
        coro.readingBack = false;
    }
    return true;
}

bool ContentSource::shouldScrollAgain(PackCoro& coro)
{
    if (coro.pack.error != Error::CursorWasNotChanged)
        return false;

    ++coro.cursorRepeats;
    m_log.info("receiveNextPublicationsPackImpl: cursor was not changed for %1% '%2%' (count = %3%; limit = %4%)",
               typeName(), sourceTitle(), coro.cursorRepeats, unchangedCursorLimit);
    if (coro.cursorRepeats < unchangedCursorLimit)
        return true;
    // Nothing after the cursor can be reached: the walk has read all that it can, and ends as a whole one.
    m_log.warning("receiveNextPublicationsPackImpl: %1% '%2%' is taken as ended: its cursor stayed the same %3% times",
                  typeName(), sourceTitle(), coro.cursorRepeats);
    coro.pack.error.clear();
    leaveOut(coro.pack.unreadable);
    return false;
}

/// Turns the answers that the page has captured into a pack, and moves the paging state on.
ContentSource::Pack ContentSource::getPublicationsPackImpl(const std::optional<std::vector<std::string>>& jsons)
{
    if (!jsons || std::ranges::all_of(*jsons, &std::string::empty))
        return {Error::CantReceivePublications};

    ParsedJsons parsed = parsePublicationsJsons(*jsons);
    m_log.info("getPublicationsPackImpl: %1% json(s) was received, %2% of them with publications", jsons->size(),
               parsed.withPublications);

    if (const std::error_code error = judge(parsed)) {
        m_log.error("getPublicationsPackImpl: %1% '%2%' next publications pack receiving error - %3%", typeName(),
                    sourceTitle(), error.message());
        {
            const std::lock_guard lock(m_mutex);
            m_hasMore = false;
        }
        // The posts of a page whose cursor stayed put are no less the list's: they are kept if the walk ends there.
        if (error == Error::CursorWasNotChanged)
            return {error, createPublications(std::move(parsed.list.publications)), std::move(parsed.list.unreadable)};
        return {error};
    }

    acceptStatus(parsed);
    leaveOut(parsed.list.unreadable);
    return {.publications = createPublications(std::move(parsed.list.publications))};
}

ContentSource::ParsedJsons ContentSource::parsePublicationsJsons(const std::vector<std::string>& texts)
{
    const auto logFailure = [this](const char* what, const std::string& text) {
        m_log.error("parsePublicationsJsons: can't parse %1% for %2% '%3%'\nException: %4%Content: %5%", what,
                    typeName(), sourceTitle(), current_exception_diagnostic_information(),
                    tiktokutils::logExcerpt(text));
    };

    ParsedJsons parsed;
    for (const std::string& text : texts) {
        LazyDocument document(text);
        if (mentionsPublications(text)) {
            ++parsed.withPublications;
            try {
                auto list = document.read<tiktokutils::PublicationList>();
                std::ranges::move(list.publications, std::back_inserter(parsed.list.publications));
                std::ranges::move(list.unreadable, std::back_inserter(parsed.list.unreadable));
                countJsonWithPublications(true);
            } catch (...) {
                logFailure("publications", text);
                countJsonWithPublications(false);
                parsed.publicationsFailed = true;
            }
        }

        if (text.empty() || parsed.statusFailed)
            continue;
        try {
            parsed.status = document.read<tiktokutils::PublicationsReceivingStatusDescription>();
        } catch (...) {
            logFailure("publications receiving status", text);
            parsed.statusFailed = true;
        }
    }
    return parsed;
}

std::error_code ContentSource::judge(const ParsedJsons& parsed) const
{
    const auto& status = parsed.status;
    if (parsed.publicationsFailed || parsed.statusFailed)
        return Error::CantParseJson;
    if (status.oddity.empty() && *status.hasMore && status.cursor == m_maxCursor)
        return Error::CursorWasNotChanged;
    return {};
}

void ContentSource::acceptStatus(const ParsedJsons& parsed)
{
    // A list may open with an answer that has no posts yet, and bring them under the same cursor.
    const bool cursorCounts = parsed.withPublications > 0 || !m_maxCursor.empty();
    ++m_packsTaken;
    if (cursorCounts)
        m_maxCursor = parsed.status.cursor;
    else
        m_log.info("getPublicationsPackImpl: no need to update maxCursor_ to avoid unnecessary CursorWasNotChanged "
                   "moderation");

    acceptPaging(goesOn(parsed.status), cursorCounts ? parsed.status.cursor : std::string(), parsed.list);
    if (!hasMorePublications())
        m_log.info("getPublicationsPackImpl: %1% '%2%' publications is fully received", typeName(), sourceTitle());
}

} // namespace corvane::tiktokreceiver
