#pragma once

#include "subscriptions/SubscriptionImpl.h"

#include <corvane/downloader/Callbacks.h>
#include <corvane/runtime/EndWorkNotify.h>
#include <corvane/runtime/moderator/ModeratorElementState.h>

#include <deque>

namespace corvane {
class AsyncContext;
}

namespace corvane::dravelin {

class ContentReceiver;
class SubscriptionReceiversModerator;

/// One run of one subscription: it waits for its turn, then walks the selected sources one after another.
///
/// Any thread may make it and stop its controller; all else happens on the working strand. The moderator keeps it
/// alive until the run has ended.
class SubscriptionReceiver : public std::enable_shared_from_this<SubscriptionReceiver>
{
public:
    /// Throws `std::runtime_error` without a loaded context or a subscription, or for a source that cannot be walked.
    static std::shared_ptr<SubscriptionReceiver> create(WeakContext context, SubscriptionImplPtr subscription,
                                                        SubscriptionReceiverCallbacks callbacks);

    Controller controller() const { return m_controller; }
    const SubscriptionImpl& subscription() const { return *m_subscription; }

    /// Gets in line. Called once.
    void receive();

protected:
    SubscriptionReceiver(WeakContext context, SubscriptionImplPtr subscription,
                         SubscriptionReceiverCallbacks callbacks);

private:
    void onModeratorElementState(moderator::ModeratorElementState state);
    void onStopRequested();

    void start();
    void receiveNextSource();
    std::shared_ptr<ContentReceiver> createContentReceiver(MediaSourceType source);
    /// `remainder` goes to every selected source that has no result yet.
    void finish(std::optional<ContentReceivingResult> remainder = std::nullopt);

    void reportLoadState(subscriptiondownloader::SubscriptionLoadState state);
    void reportLoadStartTime();

    const WeakContext m_context;
    const SubscriptionImplPtr m_subscription;
    const SubscriptionReceiverCallbacks m_callbacks;
    const Controller m_controller;
    const Logger m_log = coreLogger("SubscriptionReceiver");
    std::weak_ptr<AsyncContext> m_asyncContext;
    std::weak_ptr<SubscriptionReceiversModerator> m_moderator;

    /// Shared with the reports, so that the controller's work ends after the last of them.
    std::shared_ptr<EndWorkNotify> m_work = std::make_shared<EndWorkNotify>(m_controller.impl());
    std::uint64_t m_elementId = 0;
    std::deque<MediaSourceType> m_remainingSources;
    std::shared_ptr<ContentReceiver> m_contentReceiver;
    SubscriptionReceivingResult m_result;
};

} // namespace corvane::dravelin
