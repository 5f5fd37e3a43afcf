#include "receivers/SingleMediaReceiver.h"

#include "context/ApplicationContextImpl.h"
#include "files/DownloadManager.h"
#include "files/FilesystemHelper.h"
#include "media/SingleMediaManager.h"
#include "receivers/PostResults.h"

#include <corvane/http/context/AsyncContextBinder.h>
#include <corvane/runtime/EndWorkNotify.h>
#include <corvane/tiktok/receiver/Core.h>
#include <corvane/utils/MakeSharedHelper.h>

namespace corvane::dravelin {

using downloader::DownloadResult;
using tiktokreceiver::Publication;
using Result = SingleMediaReceivingResult;

/// One link on its way. The operation that it waits for keeps it alive.
class SingleMediaReceiver::Request : public std::enable_shared_from_this<Request>
{
public:
    Request(const SingleMediaReceiver& receiver, std::weak_ptr<AsyncContext> asyncContext, std::string link,
            SingleMediaCallback infoCallback, SingleMediaCallback resultCallback)
        : m_context(receiver.m_context),
          m_asyncContext(std::move(asyncContext)),
          m_busy(receiver.m_busy),
          m_link(std::move(link)),
          m_infoCallback(std::move(infoCallback)),
          m_resultCallback(std::move(resultCallback))
    {}

    Controller start()
    {
        // The page's request cannot be aborted, but nobody need wait for its answer. A file on its way is not aborted
        // either, but the next link may be queued behind it.
        m_controller.impl()->connect(AsyncContextBinder(m_asyncContext, [weak = weak_from_this()] {
            const auto self = weak.lock();
            if (self && !self->m_item)
                self->finish(Result::Cancelled);
            else if (self)
                self->leaveTurn();
        }));
        continueWith (&Request::receivePublication)();
        return m_controller;
    }

private:
    /// The callback that takes the request on with `step`, on the working strand, unless it has been stopped.
    template <typename... Args>
    std::function<void(Args...)> continueWith(void (Request::*step)(ApplicationContextImpl&, Args...))
    {
        return AsyncContextBinder(m_asyncContext, [this, self = shared_from_this(), step](Args... args) {
            const auto context = m_context.lock();
            if (!context || m_controller.impl()->isStopped())
                return finish(Result::Cancelled);

            try {
                (this->*step)(*context, std::move(args)...);
            } catch (...) {
                m_log.error("receiveImpl: an exception was thrown ('%1%'): %2%", m_link, exceptionText());
                finish(Result::UnexpectedError);
            }
        });
    }

    void receivePublication(ApplicationContextImpl& context)
    {
        context.core().getSinglePublication(m_link, continueWith(&Request::onPublicationReceived));
    }

    void onPublicationReceived(ApplicationContextImpl& context, std::error_code error, Publication publication)
    {
        if (error) {
            m_log.error("receiveImpl: can't receive '%1%' single media (error = %2%; message = %3%)", m_link,
                        error.value(), error.message());
            return finish(publicationFailure(error));
        }
        if (publication.type() == tiktokreceiver::PublicationType::Unsupported)
            return finish(Result::InfoReceivingError);

        const IndividualMediaItem media = utils::asIndividualMediaItems(std::move(publication)).front();
        if (media.type() == MediaType::Photo)
            return finish(Result::PhotoPostReceived);
        if (!context.savingFolders().prepare(context.singleMediaFolder())) {
            m_log.error("receiveImpl: can't create saving directory");
            return finish(Result::DirectoryCreationError);
        }

        createMediaItem(context, media);
        // A file that gave way would hold the next link up for as long as its tries last.
        context.downloadManager().download(
            media, m_item, context.savingFolders().held(), m_controller, continueWith(&Request::onMediaDownloaded),
            DownloadManager::SlowFile::GivesWay, [self = shared_from_this()] {
                // Told once the next link may come, for whoever waits for that.
                if (self->leaveTurn())
                    self->m_log.info("receiveImpl: '%1%' goes on behind the links given after it", self->m_link);
            });
    }

    void createMediaItem(ApplicationContextImpl& context, const IndividualMediaItem& media)
    {
        m_item = DownloadableMediaItem::fromIndividualMediaItem(
            m_context, std::nullopt, MediaSourceType::SingleMedia, media,
            FilesystemHelper::relativePaths(FilesystemHelper::singleMediaFolderName(), media));
        const DownloadableMediaItemPtr described = m_item;
        report(m_infoCallback, Result::Succeeded);

        m_item = context.singleMediaManager()->update(described);
        // A post that is listed already keeps its row, and whoever holds its twin must not add a second one.
        if (m_item != described) {
            described->markRemoved();
            // The user asks for the post again, so a file of it that has changed since is fetched again.
            m_item->forgetChangedFiles(m_log);
        }
        m_item->writeToDb();
    }

    void onMediaDownloaded(ApplicationContextImpl&, DownloadResult result) { finish(downloadOutcome(result)); }

    /// Lets the next link come. Only the first call counts, and is told by true.
    bool leaveTurn()
    {
        if (!std::exchange(m_holdsTurn, false))
            return false;
        *m_busy = false;
        return true;
    }

    /// Only the first call counts.
    void finish(Result result)
    {
        if (!m_work)
            return;

        leaveTurn();
        report(m_item ? m_resultCallback : m_infoCallback, result);
        m_work.reset();
    }

    void report(const SingleMediaCallback& callback, Result result) const
    {
        if (callback) {
            AsyncContextBinder(m_asyncContext,
                               [callback, result, item = m_item, work = m_work] { callback(result, item); })();
        }
    }

    const WeakContext m_context;
    const std::weak_ptr<AsyncContext> m_asyncContext;
    const std::shared_ptr<std::atomic<bool>> m_busy;
    const std::string m_link;
    const SingleMediaCallback m_infoCallback;
    const SingleMediaCallback m_resultCallback;
    const Controller m_controller;
    const Logger m_log = coreLogger("SingleMediaReceiver");

    /// Shared with the reports, so that the controller's work ends after the last of them. Empty once finished.
    std::shared_ptr<EndWorkNotify> m_work = std::make_shared<EndWorkNotify>(m_controller.impl());
    DownloadableMediaItemPtr m_item;
    /// Whether the next link waits for this one: `m_busy` is this request's to clear.
    bool m_holdsTurn = true;
};

std::shared_ptr<SingleMediaReceiver> SingleMediaReceiver::create(WeakContext context)
{
    return std::make_shared<MakeSharedHelper<SingleMediaReceiver>>(std::move(context));
}

SingleMediaReceiver::SingleMediaReceiver(WeakContext context) : m_context(std::move(context))
{
    if (m_context.expired())
        throw std::runtime_error("Cannot create SingleMediaReceiver without application context");
}

Controller SingleMediaReceiver::getSingleMedia(std::string link, SingleMediaCallback infoCallback,
                                               SingleMediaCallback resultCallback)
{
    const auto context = m_context.lock();
    if (!context)
        return {};
    if (m_busy->exchange(true))
        throw std::runtime_error("SingleMediaReceiver::getSingleMedia: can receive only one media at a time");

    return std::make_shared<Request>(*this, context->asyncContext(), std::move(link), std::move(infoCallback),
                                     std::move(resultCallback))
        ->start();
}

} // namespace corvane::dravelin
