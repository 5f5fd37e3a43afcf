#include "receivers/ContentReceiver.h"

#include "context/ApplicationContextImpl.h"
#include "files/DownloadManager.h"
#include "files/FilesystemHelper.h"

#include <corvane/downloader/Utils.h>
#include <corvane/http/context/AsyncContextBinder.h>
#include <corvane/http/download/DiskSpaceInfo.h>
#include <corvane/http/download/DownloadManager.h>
#include <corvane/tiktok/receiver/Core.h>
#include <corvane/utils/MakeSharedHelper.h>

namespace corvane::dravelin {
namespace {

using downloader::DownloadResult;
using tiktokreceiver::ContentSourceType;
using Result = ContentReceivingResult;

ContentSourceType contentSourceType(SubscriptionType type, MediaSourceType source)
{
    if (type == SubscriptionType::Hashtag)
        return ContentSourceType::Challenge;
    if (type == SubscriptionType::Music)
        return ContentSourceType::Music;
    if (type != SubscriptionType::User)
        return ContentSourceType::Undefined;
    if (source == MediaSourceType::Liked)
        return ContentSourceType::Liked;
    return source == MediaSourceType::Favorites ? ContentSourceType::Favorites : ContentSourceType::User;
}

std::optional<std::int64_t> newestPostingDate(const std::vector<tiktokreceiver::Publication>& page)
{
    std::optional<std::int64_t> newest;
    for (const tiktokreceiver::Publication& post : page) {
        if (post.type() != tiktokreceiver::PublicationType::Avatar)
            newest = std::max(newest, post.createTime());
    }
    return newest;
}

/// The likeliest reason for a database in `folder` to refuse a write.
Result storageFailure(const std::string& folder)
{
    const bool hasSpace =
        DiskSpaceInfo::availableDiskSpaceMoreThan(folder, downloader::DownloadManager::requiredDiskSpace);
    return hasSpace ? Result::UnexpectedError : Result::NotEnoughFreeDiskSpace;
}

} // namespace

std::shared_ptr<ContentReceiver> ContentReceiver::create(Task task, MediaSourceType source)
{
    return std::make_shared<MakeSharedHelper<ContentReceiver>>(std::move(task), source);
}

ContentReceiver::ContentReceiver(Task task, MediaSourceType source) : m_task(std::move(task)), m_sourceType(source)
{
    const auto context = m_task.context.lock();
    if (!context)
        throw std::runtime_error("Cannot create ContentReceiver without application context");
    if (!m_task.subscription)
        throw std::runtime_error("Cannot create ContentReceiver without subscription");

    m_task.onResult = AsyncContextBinder(context->asyncContext(), std::move(m_task.onResult));
    if (m_task.onMedia)
        m_task.onMedia = AsyncContextBinder(context->asyncContext(), std::move(m_task.onMedia));
}

ContentReceiver::~ContentReceiver() = default;

/// The callback that takes the walk on with `step`. It must be called on the working strand.
template <typename... Args>
auto ContentReceiver::continueWith(void (ContentReceiver::*step)(ApplicationContextImpl&, Args...))
{
    return [this, weak = weak_from_this(), step](Args... args) {
        const auto self = weak.lock();
        const auto context = self ? m_task.context.lock() : nullptr;
        if (!context)
            return;

        try {
            (this->*step)(*context, std::move(args)...);
        } catch (...) {
            m_log.error("receiveImpl: an exception was thrown ('%1%'): %2% ", subscription().name(), exceptionText());
            onFinish(Result::UnexpectedError);
        }
    };
}

void ContentReceiver::receive()
{
    if (const auto context = m_task.context.lock())
        context->asyncContext()->post(continueWith(&ContentReceiver::receiveInfo));
}

void ContentReceiver::receiveInfo(ApplicationContextImpl& context)
{
    if (const auto reason = interruption(context))
        return onFinish(*reason);

    m_log.info("receiveImpl: start '%1%' info receiving", subscription().name());
    context.core().getContentSource(contentSourceType(subscription().type(), m_sourceType), subscription().name(),
                                    subscription().id(), m_task.controller,
                                    continueWith(&ContentReceiver::onInfoReceived));
}

void ContentReceiver::onInfoReceived(ApplicationContextImpl& context, std::error_code error,
                                     std::shared_ptr<tiktokreceiver::ContentSource> source)
{
    m_source = std::move(source);
    if (m_source)
        storePrivacyMark();
    if (isStopped())
        return onFinish(Result::Cancelled);

    const std::string name = subscription().name();
    if (error || !m_source) {
        m_log.error("receiveImpl: can't receive '%1%' info (error = %2%; message = %3%)", name, error.value(),
                    error.message());
        return onFinish(error == tiktokreceiver::Error::ContentSourceNotFound ? Result::InvalidName
                                                                              : Result::InfoReceivingError);
    }
    if (m_source->receivingState() == false) {
        m_log.info("receiveImpl: has no access to %1% of '%2%'", utils::mediaSourceTypeText(m_sourceType), name);
        return onFinish(Result::NoAccess);
    }
    // A track added by its link knows only the link's words until its page gives the title.
    subscription().learnTitle(m_source->sourceTitle());
    if (subscription().name() != name)
        m_log.info("receiveImpl: the track '%1%' is titled '%2%' by its page", name, subscription().name());
    const std::string folder = context.subscriptionFolder(m_task.subscription, m_sourceType);
    if (!context.savingFolders().prepare(folder)) {
        m_log.error("receiveImpl: can't create saving directory for '%1%'", name);
        return onFinish(Result::DirectoryCreationError);
    }
    m_folder = folder;
    m_folderOccupancy = context.savingFolders().occupy(folder);

    m_log.info("receiveImpl: start '%1%' %2% media receiving", name, utils::mediaSourceTypeText(m_sourceType));
    receiveNextPage();
}

void ContentReceiver::receiveNextPage()
{
    if (!m_source->hasMorePublications())
        return onFinish(Result::Succeeded);

    m_log.info("receiveImpl: receive next %1% publications for '%2%'", utils::mediaSourceTypeText(m_sourceType),
               subscription().name());
    m_source->receiveNextPublicationsPack(m_task.controller, continueWith(&ContentReceiver::onPublicationsReceived));
}

void ContentReceiver::onPublicationsReceived(ApplicationContextImpl& context, std::error_code error, Publications page)
{
    if (isStopped())
        return onFinish(Result::Cancelled);

    const std::string sourceText = utils::mediaSourceTypeText(m_sourceType);
    if (error) {
        m_log.error("receiveImpl: can't receive %1% '%2%' publications (error = %3%; message = %4%)", sourceText,
                    subscription().name(), error.value(), error.message());
        return onFinish(error == tiktokreceiver::Error::CursorWasNotChanged ? Result::MediaReceivingErrorOnServiceSide
                                                                            : Result::MediaReceivingError);
    }

    placeFailedPosts(page);
    // A post whose record cannot be read fails like one whose files cannot be saved: the source is not complete, and
    // a later walk has to meet it again.
    const std::uint64_t unreadable = m_source->takeUnreadablePublications();
    m_statistics.downloadedWithErrors += unreadable;
    m_statistics.unplacedFailures += unreadable;
    notePostingDates(page);
    m_statistics.unavailable += std::erase_if(
        page, [](const auto& post) { return post.type() == tiktokreceiver::PublicationType::Unsupported; });
    const std::vector<IndividualMediaItem> items = processPublications(std::move(page));
    if (!items.empty()) {
        m_log.info("receiveImpl: download %1% media pack (size = %2%) for '%3%'", sourceText, items.size(),
                   subscription().name());
    }
    m_statistics.totalReceived += items.size();
    m_mediaPack.assign(items.begin(), items.end());
    downloadMediaPack(context);
}

/// Posts whose records could not be read keep no item and no date; the order of a page is not known either. They
/// lie above every post of the pages after theirs, so a walk that reads down to the newest of those meets them.
void ContentReceiver::placeFailedPosts(const Publications& page)
{
    if (m_statistics.unplacedFailures == 0)
        return;
    if (const auto newest = newestPostingDate(page)) {
        lowerTo(m_statistics.failedPostsFloor, *newest);
        m_statistics.unplacedFailures = 0;
    }
}

void ContentReceiver::notePostingDates(const Publications& page)
{
    for (const tiktokreceiver::Publication& post : page) {
        if (post.type() != tiktokreceiver::PublicationType::Avatar && post.createTime())
            lowerTo(m_oldestPostingDate, *post.createTime());
    }
}

std::vector<IndividualMediaItem> ContentReceiver::processPublications(Publications page)
{
    std::vector<IndividualMediaItem> items;
    for (tiktokreceiver::Publication& post : page) {
        const std::optional<std::int64_t> posted = post.createTime();
        try {
            std::ranges::move(utils::asIndividualMediaItems(std::move(post)), std::back_inserter(items));
        } catch (...) {
            countFailedItem(/*leftPendingItem=*/false, posted);
        }
    }
    return items;
}

void ContentReceiver::downloadMediaPack(ApplicationContextImpl& context)
{
    while (true) {
        // The downloads beside the walk end before it does, and may set their items aside.
        const auto reason = interruption(context);
        const bool atTheEnd = m_mediaPack.empty() && (barrierReached() || !m_source->hasMorePublications());
        if ((reason || atTheEnd) && m_beside > 0) {
            m_waitsForBeside = true;
            return;
        }
        if (reason)
            return onFinish(*reason);
        // After the last page the items set aside hold up nobody.
        if (atTheEnd)
            m_mediaPack.swap(m_setAside);
        if (m_mediaPack.empty())
            return barrierReached() ? onFinish(Result::Succeeded) : receiveNextPage();

        const IndividualMediaItem item = std::move(m_mediaPack.front());
        m_mediaPack.pop_front();
        if (!needsDownload(item))
            continue;
        if (!announceDownloads())
            return onFinish(storageFailure(context.savingDirectory()));
        if (startDownload(context, item))
            return;
    }
}

/// The item goes on beside the walk, which takes the next one meanwhile.
void ContentReceiver::onFallenBehind(ApplicationContextImpl& context, std::shared_ptr<Download> download)
{
    // Told late, the download may have ended already.
    if (m_inLine != download)
        return;
    m_log.info("receiveImpl: '%1%' of '%2%' comes slowly; the next items go on beside it", download->request.mediaId(),
               subscription().name());
    download->beside = true;
    ++m_beside;
    m_inLine.reset();
    downloadMediaPack(context);
}

void ContentReceiver::onMediaDownloaded(ApplicationContextImpl& context, std::shared_ptr<Download> download,
                                        DownloadResult result)
{
    if (download->beside)
        --m_beside;
    else
        m_inLine.reset();
    const DownloadableMediaItemPtr& item = download->item;
    // Not judged by the result: a stop that comes during the last file reports a cancellation.
    if (item->isComplete()) {
        ++m_statistics.successfullyDownloaded;
        m_statistics.avatarIncluded |= item->mediaType() == MediaType::Avatar;
        subscription().updateMediaItem(item, /*writeItem=*/false);
        if (m_task.onMedia)
            m_task.onMedia(item);
    } else if (result == DownloadResult::NotEnoughSpace) {
        m_notEnoughFreeSpace = true;
    } else if (result == DownloadResult::FileError && refusesFiles(context)) {
        m_folderRefuses = true;
    } else if ((result == DownloadResult::SlowAnswer || result == DownloadResult::SetAside) && !isStopped() &&
               setAside(download->request, result)) {
        // It comes again after the others.
    } else if (!isStopped()) {
        ++m_statistics.downloadedWithErrors;
        const bool lookupFailed = result == DownloadResult::HostLookupError;
        m_statistics.unanswered += lookupFailed || result == DownloadResult::NetworkError ? 1 : 0;
        m_statistics.notLookedUp += lookupFailed ? 1 : 0;
    }
    // A download beside the walk ends while the walk waits for its own step, unless it waits for nothing else.
    if (m_beside == 0 && m_finishAfterBeside)
        onFinish(*std::exchange(m_finishAfterBeside, std::nullopt));
    else if (!download->beside || std::exchange(m_waitsForBeside, false))
        downloadMediaPack(context);
}

void ContentReceiver::onFinish(Result walkResult)
{
    // The files beside the walk are its own: it ends after them.
    if (m_beside > 0) {
        m_finishAfterBeside = walkResult;
        return;
    }
    // Their files are missing as much as a failed one's, and their rows bring them back with the next walk.
    if (!isStopped())
        m_statistics.downloadedWithErrors += m_setAside.size();
    m_setAside.clear();
    leaveMarks(walkResult);
    // A stopped walk is no update: the subscription stays due, and its next walk fetches what this one left.
    if (!isStopped())
        subscription().setLastUpdateDate(currentDate());
    subscription().writeToDb();
    // Frees the web view.
    m_source.reset();
    m_folderOccupancy.reset();

    Result result = walkResult;
    if (isStopped())
        result = Result::Cancelled;
    else if (walkResult == Result::Succeeded && hasDownloadErrors())
        result = networkFailure().value_or(Result::MediaDownloadingError);

    logStatistics(result);
    m_task.onResult(result);
}

bool ContentReceiver::isStopped() const
{
    return m_task.controller.impl()->isStopped() || subscription().isRemoved();
}

std::optional<Result> ContentReceiver::interruption(const ApplicationContextImpl& context) const
{
    if (isStopped())
        return Result::Cancelled;
    if (m_notEnoughFreeSpace)
        return Result::NotEnoughFreeDiskSpace;
    if (m_folderRefuses)
        return Result::DirectoryCreationError;
    if (!m_folder.empty() && !context.savingFolders().intact(m_folder)) {
        m_log.error("receiveImpl: the folder %1% or the library has gone while in use", m_folder);
        return Result::DirectoryCreationError;
    }
    if (const Result limit = checkLimits(context); limit != Result::Succeeded)
        return limit;
    return std::nullopt;
}

bool ContentReceiver::refusesFiles(const ApplicationContextImpl& context) const
{
    const std::string cause = context.savingFolders().whyUnwritable(m_folder);
    if (!cause.empty())
        m_log.error("receiveImpl: no file can be saved in %1%: %2%", m_folder, cause);
    return !cause.empty();
}

Result ContentReceiver::checkLimits(const ApplicationContextImpl& context) const
{
    const std::uint64_t receivedCount = m_statistics.successfullyDownloaded - (m_statistics.avatarIncluded ? 1 : 0);
    // The downloads beside the walk may yet reach the limit.
    return context.receivingLimits().check(receivedCount + m_beside, subscription().mediaCount(),
                                           subscription().settings().ignoreDepthLimit);
}

void ContentReceiver::storePrivacyMark()
{
    std::optional<bool> isPrivate;
    if (const auto accessible = m_source->receivingState())
        isPrivate = !*accessible;

    if (m_sourceType == MediaSourceType::Feed)
        subscription().setPrivate(isPrivate);
    else if (m_sourceType == MediaSourceType::Liked)
        subscription().setLikedPrivate(isPrivate);
}

bool ContentReceiver::needsDownload(const IndividualMediaItem& item)
{
    const std::string mediaId = item.mediaId();
    // Older libraries hold the avatar under the id of its account.
    if (item.type() == MediaType::Avatar && !mediaId.empty()) {
        if (const auto stored = subscription().findMediaItem(m_source->sourceName()))
            subscription().renameMediaItem(stored, mediaId);
    }

    const auto known = subscription().findMediaItem(mediaId);
    if (!known && subscription().isHeldByUnusableRow(mediaId)) {
        // Its row stays as it is, for a later version that may read it; a second row would stand beside it.
        m_log.warning("needsDownload: '%1%' of '%2%' has a stored row that can't be read; it is not downloaded again",
                      mediaId, subscription().name());
        return false;
    }
    if (known && known->fetchingAgain()) {
        // The user has asked for its files; a second download would write them at the same time.
        m_log.info("needsDownload: '%1%' of '%2%' is being fetched again; it is passed over", mediaId,
                   subscription().name());
        ++m_statistics.previouslyDownloaded;
        return false;
    }
    if (!known || !known->isComplete())
        return true;

    ++m_statistics.previouslyDownloaded;
    return false;
}

/// Makes sure that the next walk closes the gap that this one leaves if it is cut short. False if that cannot be
/// stored.
bool ContentReceiver::announceDownloads()
{
    if (!m_downloadsAnnounced) {
        withdrawCompletionMark();
        m_downloadsAnnounced = subscription().writeToDb();
    }
    return m_downloadsAnnounced;
}

/// False for an item that cannot be downloaded, which must not keep the others from it.
bool ContentReceiver::startDownload(ApplicationContextImpl& context, const IndividualMediaItem& item)
try {
    DownloadableMediaItemPtr stored = subscription().findMediaItem(item.mediaId());
    if (!stored) {
        ++m_statistics.newReceived;
        stored = createMediaItem(item);
        subscription().updateMediaItem(stored, /*writeItem=*/true);
    }
    m_inLine = std::make_shared<Download>(Download{.item = stored, .request = item});
    context.downloadManager().download(
        item, stored, context.savingFolders().held(), m_task.controller,
        [ended = continueWith(&ContentReceiver::onMediaDownloaded), download = m_inLine](DownloadResult result) {
            ended(download, result);
        },
        DownloadManager::SlowFile::SetAside,
        [behind = continueWith(&ContentReceiver::onFallenBehind), download = m_inLine] { behind(download); });
    return true;
} catch (...) {
    // An item that was filed before the failure is tried again like any other pending one.
    countFailedItem(subscription().findMediaItem(item.mediaId()) != nullptr, item.postingDate());
    return false;
}

DownloadableMediaItemPtr ContentReceiver::createMediaItem(const IndividualMediaItem& item)
{
    const std::string folder = FilesystemHelper::downloadFolder(m_task.subscription, m_sourceType);
    const MediaSourceType itemSourceType = item.type() == MediaType::Avatar ? MediaSourceType::None : m_sourceType;
    return DownloadableMediaItem::fromIndividualMediaItem(m_task.context, subscription().databaseId(), itemSourceType,
                                                          item, FilesystemHelper::relativePaths(folder, item));
}

/// Puts the item whose server answered too slowly, or whose file was set aside as it fell behind while others went on
/// beside the queue, behind the other items of the walk, those of its later pages too, which need not wait for it;
/// false once it has met too many answers too slow.
bool ContentReceiver::setAside(const IndividualMediaItem& request, DownloadResult result)
{
    const std::string mediaId = request.mediaId();
    if (result == DownloadResult::SetAside) {
        // It met no answer too slow, and costs none of its tries.
        m_log.info("receiveImpl: '%1%' of '%2%' comes slowly while others go on beside the queue; it is tried again "
                   "after the others",
                   mediaId, subscription().name());
    } else if (++m_slowAnswers[mediaId] >= DownloadManager::slowAnswersPerFile) {
        return false;
    } else {
        m_log.info("receiveImpl: '%1%' of '%2%' comes too slowly; it is tried again after the others", mediaId,
                   subscription().name());
    }
    m_setAside.push_back(request);
    return true;
}

/// To be called while the item's exception is being handled. `place` is the post's date, if it has one.
void ContentReceiver::countFailedItem(bool leftPendingItem, std::optional<std::int64_t> place)
{
    m_log.error("downloadMediaPackImpl: an exception was thrown ('%1%'): %2% ", subscription().name(), exceptionText());
    ++m_statistics.downloadedWithErrors;
    if (leftPendingItem)
        return;
    if (place)
        lowerTo(m_statistics.failedPostsFloor, *place);
    else
        ++m_statistics.untracedFailures;
}

void ContentReceiver::logStatistics(Result result) const
{
    const Statistics& count = m_statistics;
    m_log.info("onFinish: '%1%' - %2%; total media received count = %3% (%4% previously successfully downloaded); "
               "new received = %5%%6%; successfully donwloaded %7%; downloaded with errors %8%; unavailable %9%",
               subscription().name(), logName(result), count.totalReceived, count.previouslyDownloaded,
               count.newReceived, count.avatarIncluded ? " (including avatar)" : "", count.successfullyDownloaded,
               count.downloadedWithErrors, count.unavailable);
}

} // namespace corvane::dravelin
