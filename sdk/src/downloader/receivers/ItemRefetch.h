#pragma once

#include "subscriptions/SubscriptionImpl.h"

#include <corvane/downloader/Callbacks.h>
#include <corvane/runtime/Controller.h>

namespace corvane {
class EndWorkNotify;
}

namespace corvane::dravelin {

class ApplicationContextImpl;

/// Fetches again, into the place where they were saved, the files of a subscription's saved post that are gone or
/// have another size than when they were saved. The post is read again, for addresses that the service still
/// serves, and its files go the way of every download: under a part name, proven whole, renamed, then recorded.
///
/// Any thread may start one; its steps run on the working strand. The operation that it waits for keeps it alive.
class ItemRefetch : public std::enable_shared_from_this<ItemRefetch>
{
public:
    /// See `ApplicationContext::fetchAgain`. Throws `std::runtime_error` for an item that is not one of the
    /// subscription's complete posts, or that is being fetched again already.
    static Controller start(WeakContext context, SubscriptionImplPtr subscription, const MediaItemPtr& item,
                            SingleMediaCallback callback);

    ItemRefetch(WeakContext context, SubscriptionImplPtr subscription, DownloadableMediaItemPtr item,
                SingleMediaCallback callback);
    ~ItemRefetch();

private:
    template <typename... Args>
    std::function<void(Args...)> continueWith(void (ItemRefetch::*step)(ApplicationContextImpl&, Args...));

    // The steps, in order. Each ends by finishing or by starting the next.
    void receivePublication(ApplicationContextImpl& context);
    void onPublicationReceived(ApplicationContextImpl& context, std::error_code error,
                               tiktokreceiver::Publication publication);
    void onMediaDownloaded(ApplicationContextImpl& context, downloader::DownloadResult result);

    /// Only the first call counts.
    void finish(SingleMediaReceivingResult result);

    const WeakContext m_context;
    const SubscriptionImplPtr m_subscription;
    const DownloadableMediaItemPtr m_item;
    const SingleMediaCallback m_callback;
    const Controller m_controller;
    const Logger m_log = coreLogger("ItemRefetch");

    /// Shared with the report, so that the controller's work ends after it. Empty once finished.
    std::shared_ptr<EndWorkNotify> m_work;
    /// What the disk has cost the item, which a download that fails gives back: the item stays as it was.
    DownloadableMediaItem::ChangedFiles m_forgotten;
    bool m_downloading = false;
};

} // namespace corvane::dravelin
