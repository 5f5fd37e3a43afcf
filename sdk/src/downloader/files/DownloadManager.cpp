#include "files/DownloadManager.h"

#include "files/PartFile.h"

#include <corvane/downloader/Utils.h>
#include <corvane/http/context/AsyncContextBinder.h>
#include <corvane/http/download/DiskSpaceInfo.h>
#include <corvane/http/download/DownloadManager.h>
#include <corvane/http/text/TextDocument.h>
#include <corvane/http/url/Url.h>
#include <corvane/utils/Ascii.h>
#include <corvane/utils/MakeSharedHelper.h>

#include <boost/asio/coroutine.hpp>

#include <algorithm>

namespace corvane::dravelin {
namespace {

using downloader::DownloadResult;
using tiktokreceiver::DownloadEntityType;

/// A file fails so only after three requests in a row that met no answer, which is enough to give its host up.
constexpr int silentFilesBeforeGivingUp = 1;

/// The scheme, host and port (empty where the URL names none) that a URL is fetched from: one server.
std::string serverOf(const std::string& url)
{
    const http::Url parts(url);
    return ascii::toLower(parts.scheme()) + "://" + ascii::toLower(parts.bracketedHost()) + ":" + parts.port();
}

/// No cover, avatar or photo comes near this size: a picture that says it is larger is something else.
constexpr std::uint64_t largestPicture = 32 * 1024 * 1024;
/// The media type of an answer, without its parameters.
std::string mediaTypeOf(const std::string& field)
{
    return ascii::toLower(ascii::trim(std::string_view(field).substr(0, field.find(';'))));
}

/// The Content-Type of the answer whose body a file holds: set on the download's thread, read once it has ended.
class AnswerType
{
public:
    void note(const http::HttpHeaders& headers)
    {
        const std::lock_guard lock(m_mutex);
        m_type = mediaTypeOf(headers.value("Content-Type"));
    }

    std::string value() const
    {
        const std::lock_guard lock(m_mutex);
        return m_type;
    }

private:
    mutable std::mutex m_mutex;
    std::string m_type;
};

/// Whether the first bytes of an answer may go into a media file.
bool isMediaAnswer(const http::HttpHeaders& headers, std::string_view head, const Logger& log)
{
    if (!http::IsTextAnswer(headers, head))
        return true;
    log.warning("isMediaAnswer: a text document where a file should be (sent as %1%)",
                mediaTypeOf(headers.value("Content-Type")));
    return false;
}

bool isPicture(const DownloadableMediaItem& item, DownloadEntityType kind)
{
    return kind == DownloadEntityType::Cover || item.mediaType() == MediaType::Avatar ||
           item.mediaType() == MediaType::Photo;
}

/// Gives a downloaded file its final name, if it holds what it should: every answer that went into it was judged by
/// its first bytes on the way.
DownloadResult keep(PartFile& part, const std::filesystem::path& target, const std::string& type, const Logger& log)
{
    // No picture or video is empty, whatever status the server gave with it.
    std::error_code error;
    if (std::filesystem::is_empty(part.path(), error) || error)
        return DownloadResult::DownloadError;
    if (http::IsTextType(type))
        log.warning("keep: the bytes of a file sent as %1% are kept as the file", type);

    error = part.commit(target);
    if (!error)
        return DownloadResult::Success;
    return isOutOfSpace(error) ? DownloadResult::NotEnoughSpace : DownloadResult::FileError;
}

/// What a disk that ran out of room while `part` was written, now that it has been removed, says of that file: a disk
/// with room again for the next file, as its free-space check asks, was filled by this file alone.
DownloadResult outOfRoom(const std::filesystem::path& part, std::uintmax_t written, const Logger& log)
try {
    if (!DiskSpaceInfo::availableDiskSpaceMoreThan(part.string(), downloader::DownloadManager::requiredDiskSpace))
        return DownloadResult::NotEnoughSpace;
    log.warning("outOfRoom: %1% bytes of a file filled the disk, which has room for others without it (%2% bytes free)",
                written, std::filesystem::space(part.parent_path()).available);
    return DownloadResult::DoesNotFit;
} catch (const std::exception& error) {
    log.error("outOfRoom: the free space of %1% is unknown: %2%", part.parent_path(), error.what());
    return DownloadResult::NotEnoughSpace;
}

/// The size of a file, 0 if it is not there.
std::uintmax_t sizeOf(const std::filesystem::path& path)
{
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(path, error);
    return error ? 0 : size;
}

/// False if the database refuses. The item then stays as it was, so that the file is fetched again. The size of
/// the file is noted, so that a file cut short since is known when its post is asked for again.
bool recordSavedFile(DownloadableMediaItem& item, DownloadEntityType kind)
{
    std::error_code error;
    const std::string path = kind == DownloadEntityType::Cover ? item.coverFilePath() : item.filePath();
    if (const std::uintmax_t size = std::filesystem::file_size(path, error); !error)
        item.noteSavedSize(kind, size);

    const bool hadMedia = item.downloaded();
    const bool hadCover = item.coverDownloaded();
    const bool isOwnCover = item.mediaType() == MediaType::Photo;
    const bool hasMedia = hadMedia || isOwnCover || kind == DownloadEntityType::Original;
    const bool hasCover = hadCover || isOwnCover || kind == DownloadEntityType::Cover;

    if (hasMedia && hasCover)
        item.setRecordingDate(currentDate());
    item.setDownloaded(hasMedia);
    item.setCoverDownloaded(hasCover);
    if (item.writeToDb())
        return true;

    item.setDownloaded(hadMedia);
    item.setCoverDownloaded(hadCover);
    return false;
}

/// A part file in the output folder held open, which must outlive it: the part file's path leads through the folder.
struct HeldPartFile
{
    HeldPartFile(std::shared_ptr<const HeldFolder> library, const std::filesystem::path& folder)
        : library(std::move(library)), file(folder)
    {}

    const std::shared_ptr<const HeldFolder> library;
    PartFile file;
};

/// Media addresses come from the service's answers, and so do the redirects of their hosts.
http::HttpApplicationContext mediaContextOf(const http::HttpApplicationContext& httpContext)
{
    http::HttpApplicationContext media = httpContext;
    media.settings()->addressRule = http::AddressRule::NamedHttpsOnly;
    return media;
}

DownloadResult combineResults(const std::set<DownloadResult>& failures)
{
    using enum DownloadResult;
    // A slow file is worth another try even where the item's other file failed for good, and so is one set aside.
    for (const DownloadResult candidate :
         {NotEnoughSpace, DoesNotFit, FileError, HostLookupError, NetworkError, SlowAnswer, SetAside, DownloadError}) {
        if (failures.contains(candidate))
            return candidate;
    }
    return failures.empty() ? Success : UnknownError;
}

} // namespace

/// One call of `download` on its way. Used on the working strand alone.
struct DownloadManager::DownloadCoro : boost::asio::coroutine
{
    IndividualMediaItem item;
    DownloadableMediaItemPtr mediaItem;
    std::shared_ptr<const HeldFolder> library;
    Controller controller;
    Callback callback;
    SlowFile slowFile;
    GaveWay gaveWay;
    /// Of the file in flight.
    int slowAnswers = 0;
    /// The file in flight has given way, and is being asked again.
    bool askedAgain = false;
    /// Its file's request has been cut for a file of another download.
    bool interrupted = false;
    std::set<DownloadResult> failures;
};

std::shared_ptr<DownloadManager> DownloadManager::create(std::weak_ptr<AsyncContext> asyncContext,
                                                         const http::HttpApplicationContext& httpContext,
                                                         SilentHostRule silentHostRule)
{
    const std::shared_ptr<DownloadManager> manager =
        std::make_shared<MakeSharedHelper<DownloadManager>>(std::move(asyncContext), httpContext, silentHostRule);
    manager->m_proxyConnection =
        httpContext.settings()->connectProxyChanged([weak = manager->weak_from_this()](const auto& proxy) {
            if (const auto self = weak.lock())
                self->setProxySettings(proxy);
        });
    return manager;
}

DownloadManager::DownloadManager(std::weak_ptr<AsyncContext> asyncContext,
                                 const http::HttpApplicationContext& httpContext, SilentHostRule silentHostRule)
    : m_asyncContext(std::move(asyncContext)),
      m_silentHostRule(silentHostRule),
      m_queue(std::make_unique<downloader::DownloadManager>(mediaContextOf(httpContext)))
{}

DownloadManager::~DownloadManager() = default;

void DownloadManager::download(IndividualMediaItem item, DownloadableMediaItemPtr mediaItem,
                               std::shared_ptr<const HeldFolder> library, Controller controller, Callback callback,
                               SlowFile slowFile, GaveWay gaveWay)
{
    const auto coro =
        std::make_shared<DownloadCoro>(DownloadCoro{.item = std::move(item),
                                                    .mediaItem = std::move(mediaItem),
                                                    .library = std::move(library),
                                                    .controller = std::move(controller),
                                                    .callback = AsyncContextBinder(m_asyncContext, std::move(callback)),
                                                    .slowFile = slowFile,
                                                    .gaveWay = std::move(gaveWay)});
    {
        const std::lock_guard lock(m_mutex);
        ++m_downloads;
    }
    AsyncContextBinder(m_asyncContext, [weak = weak_from_this(), coro] {
        if (const auto self = weak.lock())
            self->downloadImpl(coro);
    })();
}

std::unique_ptr<downloader::DownloadManager> DownloadManager::stop()
{
    const std::lock_guard lock(m_mutex);
    m_standingAside.clear();
    m_retries.clear();
    return std::exchange(m_queue, nullptr);
}

void DownloadManager::downloadImpl(const std::shared_ptr<DownloadCoro>& coro)
try {
    if (coro->controller.impl()->isStopped())
        return report(coro, DownloadResult::Canceled);

    BOOST_ASIO_CORO_REENTER(*coro)
    {
        if (!coro->mediaItem->coverDownloaded()) {
            BOOST_ASIO_CORO_YIELD startElement(coro, DownloadEntityType::Cover);
        }
        // A photo, its own cover, is tried a second time to make up for its first, unless that came too slowly or
        // was set aside: the tries of a slow file are bounded already.
        if (!coro->mediaItem->downloaded() && !isSlowPhoto(*coro)) {
            BOOST_ASIO_CORO_YIELD startElement(coro, DownloadEntityType::Original);
        }
        report(coro, coro->mediaItem->isComplete() ? DownloadResult::Success : combineResults(coro->failures));
    }
} catch (...) {
    m_log.error("downloadImpl: an exception was thrown: %1%", exceptionText());
    report(coro, DownloadResult::UnknownError);
}

void DownloadManager::report(const std::shared_ptr<DownloadCoro>& coro, DownloadResult result)
{
    {
        const std::lock_guard lock(m_mutex);
        --m_downloads;
    }
    coro->callback(result);
    resumeStoodAside();
}

void DownloadManager::standAside(const std::shared_ptr<DownloadCoro>& coro, DownloadEntityType kind)
{
    {
        const std::lock_guard lock(m_mutex);
        m_standingAside.emplace_back(coro, kind);
    }
    resumeStoodAside();
}

void DownloadManager::resumeStoodAside()
{
    decltype(m_standingAside) resumed;
    {
        const std::lock_guard lock(m_mutex);
        if (m_downloads > m_standingAside.size())
            return;
        resumed.swap(m_standingAside);
    }
    for (const auto& [coro, kind] : resumed) {
        // A download stopped meanwhile ends without another request.
        if (coro->controller.impl()->isStopped())
            downloadImpl(coro);
        else
            startElement(coro, kind);
    }
}

bool DownloadManager::isSlowPhoto(const DownloadCoro& coro)
{
    return coro.mediaItem->mediaType() == MediaType::Photo &&
           (coro.failures.contains(DownloadResult::SlowAnswer) || coro.failures.contains(DownloadResult::SetAside));
}

void DownloadManager::startElement(const std::shared_ptr<DownloadCoro>& coro, DownloadEntityType kind)
{
    const AsyncContextBinder resume(
        m_asyncContext, [weak = weak_from_this(), coro, kind](DownloadResult result, const std::string& host) {
            if (const auto self = weak.lock())
                self->onElementEnded(coro, kind, result, host);
        });
    const std::filesystem::path target = reachedTarget(*coro, kind);
    if (target.empty()) {
        m_log.error("startElement: the file %1% lies outside the library", coro->mediaItem->filePath());
        return resume(DownloadResult::FileError, std::string());
    }

    const auto part = std::make_shared<HeldPartFile>(coro->library, target.parent_path());
    downloader::DownloadElement element = coro->item.downloadRequest(kind, part->file.path(), {});
    const std::string host = serverOf(element.url);
    // Every answer is taken, whatever its type: the bytes tell what the file is.
    const auto type = std::make_shared<AnswerType>();
    // Runs on the queue's thread, where waiting for the disk holds up nothing but the next download.
    element.onResult = [part, target, resume, host, type, log = m_log](DownloadResult result) {
        if (result == DownloadResult::Success)
            result = keep(part->file, target, type->value(), log);
        const std::uintmax_t written = sizeOf(part->file.path());
        part->file.discard();
        if (result == DownloadResult::NotEnoughSpace)
            result = outOfRoom(part->file.path(), written, log);
        resume(result, host);
    };
    element.acceptsResponse = [type, log = m_log](const http::HttpHeaders& headers, std::string_view head) {
        type->note(headers);
        return isMediaAnswer(headers, head, log);
    };
    element.onBehind = AsyncContextBinder(m_asyncContext, [weak = weak_from_this(), coro, kind] {
        if (const auto self = weak.lock())
            self->onFallenBehind(*coro, kind);
    });
    if (isPicture(*coro->mediaItem, kind))
        element.largestSize = largestPicture;
    // Asked again within its download, a slow file would hold up every file queued behind it.
    element.setAsideWhenSlow = true;
    if (const std::optional<DownloadResult> cause = givenUpFor(coro->controller, host))
        return resume(*cause, host);
    if (isRememberedSilent(host))
        element.singleAttempt = m_silentHostRule.startTimeout;
    m_log.debug("startElement: the %1% file of '%2%' waits its turn (url = %3%)", utils::coverTypeText(kind),
                coro->mediaItem->id(), element.url);
    const std::lock_guard lock(m_mutex);
    if (!m_queue)
        return;
    if (!coro->askedAgain)
        interruptRetries();
    const std::uint64_t queued = m_queue->download(std::move(element));
    if (coro->askedAgain)
        m_retries.emplace_back(coro, queued);
}

void DownloadManager::interruptRetries()
{
    for (const auto& [coro, queued] : std::exchange(m_retries, {})) {
        m_log.info("interruptRetries: a file of '%1%', which came too slowly, gives way to a file that comes",
                   coro->mediaItem->id());
        coro->interrupted = true;
        m_queue->cancel(queued);
    }
}

void DownloadManager::onElementEnded(const std::shared_ptr<DownloadCoro>& coro, DownloadEntityType kind,
                                     DownloadResult result, const std::string& host)
{
    noteAnswer(coro->controller, host, result);
    {
        const std::lock_guard lock(m_mutex);
        std::erase_if(m_retries, [&](const auto& retry) { return retry.first == coro; });
    }
    const bool interrupted = std::exchange(coro->interrupted, false) && result == DownloadResult::Canceled;
    if (interrupted || givesWay(*coro, result, kind))
        return standAside(coro, kind);
    coro->slowAnswers = 0;
    coro->askedAgain = false;
    result = processElementResult(result, *coro->mediaItem, kind);
    if (result != DownloadResult::Success)
        coro->failures.insert(result);
    downloadImpl(coro);
}

void DownloadManager::onFallenBehind(DownloadCoro& coro, DownloadEntityType kind) const
{
    m_log.info("onFallenBehind: the %1% file of '%2%' comes slowly; the files queued after it go on beside it",
               utils::coverTypeText(kind), coro.mediaItem->id());
    if (coro.gaveWay)
        coro.gaveWay();
}

/// Whether the file that came too slowly is to be queued again, once the downloads begun while it was in flight end.
bool DownloadManager::givesWay(DownloadCoro& coro, DownloadResult result, DownloadEntityType kind) const
{
    const bool setAside = result == DownloadResult::SetAside;
    if ((result != DownloadResult::SlowAnswer && !setAside) || coro.slowFile != SlowFile::GivesWay ||
        coro.controller.impl()->isStopped())
        return false;
    // A file set aside met no answer too slow, and costs none of its tries.
    if (!setAside && ++coro.slowAnswers >= slowAnswersPerFile)
        return false;
    coro.askedAgain = true;
    if (coro.gaveWay)
        coro.gaveWay();
    m_log.info(setAside ? "givesWay: the %1% file of '%2%' comes slowly while others go on beside the queue; the "
                          "downloads begun meanwhile go first"
                        : "givesWay: the %1% file of '%2%' comes too slowly; the downloads begun meanwhile go first",
               utils::coverTypeText(kind), coro.mediaItem->id());
    return true;
}

/// Where the file of that kind is written to, through the held output folder; empty without one.
std::filesystem::path DownloadManager::reachedTarget(const DownloadCoro& coro, DownloadEntityType kind)
{
    const std::string path =
        kind == DownloadEntityType::Cover ? coro.mediaItem->coverFilePath() : coro.mediaItem->filePath();
    return coro.library ? coro.library->reach(path) : std::filesystem::path();
}

DownloadResult DownloadManager::processElementResult(DownloadResult result, DownloadableMediaItem& item,
                                                     DownloadEntityType kind) const
{
    if (result == DownloadResult::Success)
        return recordSavedFile(item, kind) ? result : DownloadResult::FileError;

    logDownloadError(result, item, kind);
    return result;
}

void DownloadManager::logDownloadError(DownloadResult result, const DownloadableMediaItem& item,
                                       DownloadEntityType kind) const
{
    const std::string kindText = utils::coverTypeText(kind);
    const std::string typeText = utils::mediaTypeText(item.mediaType());
    if (result == DownloadResult::DownloadError)
        m_log.error("logDownloadError: can't download %1% media of %2% (url = %3%)", kindText, typeText, item.url());
    else if (result == DownloadResult::FileError)
        m_log.error("logDownloadError: can't create file for %1% media (type = %2%, url = %3%)", kindText, typeText,
                    item.url());
    else if (result == DownloadResult::NotEnoughSpace)
        m_log.error("logDownloadError: not enough free disk space");
    else if (result == DownloadResult::DoesNotFit)
        m_log.error("logDownloadError: %1% media of %2% does not fit in the free disk space (url = %3%)", kindText,
                    typeText, item.url());
    else if (result == DownloadResult::NetworkError)
        m_log.error("logDownloadError: no answer for %1% media of %2% (url = %3%)", kindText, typeText, item.url());
    else if (result == DownloadResult::SlowAnswer)
        m_log.warning("logDownloadError: %1% media of %2% comes too slowly (url = %3%)", kindText, typeText,
                      item.url());
    else if (result == DownloadResult::SetAside)
        m_log.info("logDownloadError: %1% media of %2% comes slowly while others go on beside the queue; it is set "
                   "aside (url = %3%)",
                   kindText, typeText, item.url());
    else if (result == DownloadResult::HostLookupError)
        m_log.error("logDownloadError: the host of %1% media of %2% could not be looked up (url = %3%)", kindText,
                    typeText, item.url());
}

std::optional<DownloadResult> DownloadManager::givenUpFor(const Controller& run, const std::string& host)
{
    const std::lock_guard lock(m_mutex);
    const auto hosts = m_silentHosts.find(run.impl());
    if (hosts == m_silentHosts.end())
        return std::nullopt;
    const auto silence = hosts->second.find(host);
    if (silence == hosts->second.end() || silence->second.files < silentFilesBeforeGivingUp)
        return std::nullopt;
    return silence->second.cause;
}

bool DownloadManager::isRememberedSilent(const std::string& host)
{
    const std::lock_guard lock(m_mutex);
    const auto silent = m_silentSince.find(host);
    if (silent == m_silentSince.end())
        return false;
    if (Clock::now() - silent->second < m_silentHostRule.memory)
        return true;
    m_silentSince.erase(silent);
    return false;
}

/// A host that answers, even with an error, is there; one that does not may be down for good.
void DownloadManager::noteAnswer(const Controller& run, const std::string& host, DownloadResult result)
{
    if (!run.impl() || result == DownloadResult::Canceled)
        return;
    const std::lock_guard lock(m_mutex);
    std::erase_if(m_silentHosts, [](const auto& entry) { return entry.first.expired(); });
    if (result != DownloadResult::NetworkError && result != DownloadResult::HostLookupError) {
        if (const auto hosts = m_silentHosts.find(run.impl()); hosts != m_silentHosts.end())
            hosts->second.erase(host);
        m_silentSince.erase(host);
        return;
    }
    m_silentSince[host] = Clock::now();
    Silence& silence = m_silentHosts[run.impl()][host];
    silence.cause = result;
    if (++silence.files == silentFilesBeforeGivingUp)
        m_log.warning("noteAnswer: %1% gives no answer; its other files fail at once in this run", host);
}

void DownloadManager::setProxySettings(const http::HttpProxySettings& settings)
{
    const std::lock_guard lock(m_mutex);
    if (m_queue)
        m_queue->setProxySettings(settings);
}

} // namespace corvane::dravelin
