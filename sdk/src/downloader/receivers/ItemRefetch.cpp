#include "receivers/ItemRefetch.h"

#include "context/ApplicationContextImpl.h"
#include "files/DownloadManager.h"
#include "media/IndividualMediaItem.h"
#include "receivers/PostResults.h"

#include <corvane/http/context/AsyncContextBinder.h>
#include <corvane/runtime/EndWorkNotify.h>
#include <corvane/tiktok/receiver/Core.h>

namespace corvane::dravelin {
namespace {

using downloader::DownloadResult;
using Result = SingleMediaReceivingResult;

/// The subscription's own record of `item`, which must be a complete post of it.
DownloadableMediaItemPtr ownItem(const SubscriptionImpl& subscription, const MediaItemPtr& item)
{
    const DownloadableMediaItemPtr own = item ? subscription.findMediaItem(item->id()) : nullptr;
    if (!own || own != item || own->url().empty() || !own->isComplete())
        throw std::runtime_error("fetchAgain: not a saved post of '" + subscription.name() + "'");
    return own;
}

} // namespace

Controller ItemRefetch::start(WeakContext context, SubscriptionImplPtr subscription, const MediaItemPtr& item,
                              SingleMediaCallback callback)
{
    if (!subscription)
        throw std::runtime_error("fetchAgain: no subscription");
    DownloadableMediaItemPtr own = ownItem(*subscription, item);
    const auto core = context.lock();
    if (!core)
        throw std::runtime_error("fetchAgain: the application context is gone");
    // Taken at once, so that a run that meets the item from now on passes it over.
    if (!own->beginFetchingAgain())
        throw std::runtime_error("fetchAgain: '" + own->id() + "' is being fetched again already");

    const auto refetch =
        std::make_shared<ItemRefetch>(std::move(context), std::move(subscription), std::move(own), std::move(callback));
    // The page's request cannot be aborted, but nobody need wait for its answer.
    refetch->m_controller.impl()->connect(AsyncContextBinder(core->asyncContext(), [weak = refetch->weak_from_this()] {
        if (const auto self = weak.lock(); self && !self->m_downloading)
            self->finish(Result::Cancelled);
    }));
    refetch->continueWith (&ItemRefetch::receivePublication)();
    return refetch->m_controller;
}

ItemRefetch::ItemRefetch(WeakContext context, SubscriptionImplPtr subscription, DownloadableMediaItemPtr item,
                         SingleMediaCallback callback)
    : m_context(std::move(context)),
      m_subscription(std::move(subscription)),
      m_item(std::move(item)),
      m_callback(std::move(callback)),
      m_work(std::make_shared<EndWorkNotify>(m_controller.impl()))
{}

ItemRefetch::~ItemRefetch()
{
    // A step that never came back, as at a shutdown, must not keep the item from the runs.
    if (m_work)
        m_item->endFetchingAgain();
}

/// The callback that takes the refetch on with `step`, on the working strand, unless it has been stopped.
template <typename... Args>
std::function<void(Args...)> ItemRefetch::continueWith(void (ItemRefetch::*step)(ApplicationContextImpl&, Args...))
{
    const auto core = m_context.lock();
    return AsyncContextBinder(
        core ? core->asyncContext() : nullptr, [this, self = shared_from_this(), step](Args... args) {
            const auto context = m_context.lock();
            if (!context || m_controller.impl()->isStopped() || m_subscription->isRemoved())
                return finish(Result::Cancelled);

            try {
                (this->*step)(*context, std::move(args)...);
            } catch (...) {
                m_log.error("fetchAgain: an exception was thrown ('%1%'): %2%", m_item->id(), exceptionText());
                finish(Result::UnexpectedError);
            }
        });
}

void ItemRefetch::receivePublication(ApplicationContextImpl& context)
{
    m_log.info("fetchAgain: '%1%' of '%2%'", m_item->id(), m_subscription->name());
    context.core().getSinglePublication(m_item->url(), continueWith(&ItemRefetch::onPublicationReceived));
}

void ItemRefetch::onPublicationReceived(ApplicationContextImpl& context, std::error_code error,
                                        tiktokreceiver::Publication publication)
{
    if (error) {
        m_log.error("fetchAgain: can't receive '%1%' (error = %2%; message = %3%)", m_item->id(), error.value(),
                    error.message());
        return finish(publicationFailure(error));
    }
    const std::string id = m_item->id();
    const std::vector<IndividualMediaItem> media = publication.type() == tiktokreceiver::PublicationType::Unsupported
                                                       ? std::vector<IndividualMediaItem>()
                                                       : utils::asIndividualMediaItems(std::move(publication));
    const auto same = std::ranges::find(media, id, &IndividualMediaItem::mediaId);
    if (same == media.end()) {
        m_log.error("fetchAgain: the post of '%1%' no longer holds it", id);
        return finish(Result::InfoReceivingError);
    }
    // Its folder, or the cover folder beside it, may have gone with the file; it is not made again under a run of the
    // subscription that saves into it.
    const std::string folder = context.subscriptionFolder(m_subscription, m_item->sourceType());
    if (!context.savingFolders().prepare(folder)) {
        m_log.error("fetchAgain: can't ready the folder %1% of '%2%': it can't be made, or it has gone while in use",
                    folder, id);
        return finish(Result::DirectoryCreationError);
    }

    m_forgotten = m_item->forgetChangedFiles(m_log);
    m_downloading = true;
    context.downloadManager().download(*same, m_item, context.savingFolders().held(), m_controller,
                                       continueWith(&ItemRefetch::onMediaDownloaded));
}

void ItemRefetch::onMediaDownloaded(ApplicationContextImpl& context, DownloadResult result)
{
    const std::string folder = context.subscriptionFolder(m_subscription, m_item->sourceType());
    if (result == DownloadResult::FileError) {
        // The folder is to blame, rather than the file, where it takes none.
        if (const std::string cause = context.savingFolders().whyUnwritable(folder); !cause.empty()) {
            m_log.error("fetchAgain: no file can be saved in %1%: %2%", folder, cause);
            return finish(Result::DirectoryCreationError);
        }
    }
    finish(downloadOutcome(result));
}

void ItemRefetch::finish(Result result)
{
    if (!m_work)
        return;

    if (m_downloading && m_item->isComplete()) {
        // Every file is whole in its place, even if a stop came with the last one.
        result = Result::Succeeded;
    } else if (m_downloading && !m_subscription->isRemoved()) {
        // A file that failed stays as the user left it: known as saved, so that runs leave it alone, as before.
        m_item->setDownloaded(m_item->downloaded() || m_forgotten.media);
        m_item->setCoverDownloaded(m_item->coverDownloaded() || m_forgotten.cover);
        m_item->writeToDb();
    }
    m_item->endFetchingAgain();
    if (m_callback) {
        const auto context = m_context.lock();
        AsyncContextBinder(context ? context->asyncContext() : nullptr,
                           [callback = m_callback, result, item = m_item, work = m_work] { callback(result, item); })();
    }
    m_work.reset();
}

} // namespace corvane::dravelin
