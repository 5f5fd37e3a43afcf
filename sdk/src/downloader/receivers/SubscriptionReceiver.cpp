#include "receivers/SubscriptionReceiver.h"

#include "context/ApplicationContextImpl.h"
#include "receivers/ListContentReceiver.h"
#include "receivers/SubscriptionReceiversModerator.h"
#include "receivers/UserContentReceiver.h"

#include <corvane/downloader/Utils.h>
#include <corvane/http/context/AsyncContextBinder.h>
#include <corvane/utils/MakeSharedHelper.h>

namespace corvane::dravelin {

using moderator::ModeratorElementState;
using subscriptiondownloader::SubscriptionLoadState;

std::shared_ptr<SubscriptionReceiver> SubscriptionReceiver::create(WeakContext context,
                                                                   SubscriptionImplPtr subscription,
                                                                   SubscriptionReceiverCallbacks callbacks)
{
    return std::make_shared<MakeSharedHelper<SubscriptionReceiver>>(std::move(context), std::move(subscription),
                                                                    std::move(callbacks));
}

SubscriptionReceiver::SubscriptionReceiver(WeakContext context, SubscriptionImplPtr subscription,
                                           SubscriptionReceiverCallbacks callbacks)
    : m_context(std::move(context)), m_subscription(std::move(subscription)), m_callbacks(std::move(callbacks))
{
    const auto owner = m_context.lock();
    if (!owner)
        throw std::runtime_error("Cannot create SubscriptionReceiver without application context");
    if (!m_subscription)
        throw std::runtime_error("Cannot create SubscriptionReceiver without subscription");
    if (!std::ranges::includes(selectedSources(true, true, true), m_subscription->settings().sources)) {
        throw std::runtime_error(
            format("Subscription '%1%' has unexpected media source type in download settings", m_subscription->name()));
    }

    m_asyncContext = owner->asyncContext();
    m_moderator = owner->moderator();
}

void SubscriptionReceiver::receive()
{
    const auto moderator = m_moderator.lock();
    if (!moderator || moderator->isDisposed())
        return;

    m_elementId = moderator->add(shared_from_this(), [this](auto state) { onModeratorElementState(state); });

    m_controller.impl()->connect(AsyncContextBinder(m_asyncContext, [weak = weak_from_this()] {
        if (const auto self = weak.lock())
            self->onStopRequested();
    }));
    if (m_controller.impl()->isStopped())
        onStopRequested();
}

/// Gives up the place in line. A run that has begun notices the stop by itself.
void SubscriptionReceiver::onStopRequested()
{
    if (const auto moderator = m_moderator.lock())
        moderator->cancel(m_elementId);
}

void SubscriptionReceiver::onModeratorElementState(ModeratorElementState state)
{
    switch (state) {
    case ModeratorElementState::StandingInLine:
        m_subscription->writeToDb();
        return reportLoadState(SubscriptionLoadState::InLine);
    case ModeratorElementState::RandomWaitingBeforeExecutionPermission:
        reportLoadState(SubscriptionLoadState::Cooldown);
        return reportLoadStartTime();
    case ModeratorElementState::ExecutionPermitted:
        // Removed while in line: its stop may still be on its way, and the run would open a page for nothing.
        if (m_subscription->isRemoved())
            return finish(ContentReceivingResult::Cancelled);
        reportLoadState(SubscriptionLoadState::Receiving);
        return start();
    case ModeratorElementState::Cancelled:
        return finish(ContentReceivingResult::Cancelled);
    }
}

void SubscriptionReceiver::start()
{
    if (!utils::validSubscriptionName(m_subscription->type(), m_subscription->name())) {
        m_log.error("startImpl: invalid subscription '%1%' - %2%", m_subscription->name(),
                    logName(ContentReceivingResult::InvalidName));
        return finish(ContentReceivingResult::InvalidName);
    }

    const DownloadSettings settings = m_subscription->settings();
    m_remainingSources.assign(settings.sources.begin(), settings.sources.end());
    receiveNextSource();
}

void SubscriptionReceiver::receiveNextSource()
{
    if (m_controller.impl()->isStopped() || m_subscription->isRemoved())
        return finish(ContentReceivingResult::Cancelled);
    if (m_remainingSources.empty())
        return finish();

    const MediaSourceType source = m_remainingSources.front();
    m_remainingSources.pop_front();
    // The other lists of a private account are private too.
    if (m_result.feed == ContentReceivingResult::NoAccess) {
        utils::setUnsetResults(ContentReceivingResult::NoAccess, {source}, m_result);
        return finish();
    }

    try {
        m_contentReceiver = createContentReceiver(source);
        m_contentReceiver->receive();
    } catch (...) {
        m_log.error("startImpl: an exception was thrown ('%1%'): %2% ", m_subscription->name(), exceptionText());
        finish(ContentReceivingResult::UnexpectedError);
    }
}

std::shared_ptr<ContentReceiver> SubscriptionReceiver::createContentReceiver(MediaSourceType source)
{
    const auto onContentReceived = [weak = weak_from_this(), source](ContentReceivingResult result) {
        if (const auto self = weak.lock()) {
            utils::setUnsetResults(result, {source}, self->m_result);
            // The account's other lists are saved below the folder that has left or refuses files: the next walk
            // would make it again, or meet the same refusal.
            if (result == ContentReceivingResult::DirectoryCreationError)
                return self->finish(result);
            self->receiveNextSource();
        }
    };
    ContentReceiver::Task task{m_context, m_subscription, m_controller, m_callbacks.onMedia, onContentReceived};

    if (m_subscription->type() != SubscriptionType::User)
        return ContentReceiver::create(std::move(task), source);
    if (source == MediaSourceType::Feed)
        return UserContentReceiver::create(std::move(task));
    return ListContentReceiver::create(std::move(task), source);
}

void SubscriptionReceiver::finish(std::optional<ContentReceivingResult> remainder)
{
    if (remainder)
        utils::setUnsetResults(*remainder, m_subscription->settings().sources, m_result);
    m_contentReceiver.reset();
    reportLoadState(SubscriptionLoadState::Finished);
    m_work.reset();

    if (const auto moderator = m_moderator.lock())
        moderator->onReceiverFinished(m_elementId);
}

void SubscriptionReceiver::reportLoadState(SubscriptionLoadState state)
{
    if (!m_callbacks.onLoadStatus)
        return;

    AsyncContextBinder(m_asyncContext, [report = m_callbacks.onLoadStatus, subscription = m_subscription, state,
                                        result = m_result, work = m_work] { report(subscription, state, result); })();
}

void SubscriptionReceiver::reportLoadStartTime()
{
    // After disposal there is no wait to tell of.
    const auto moderator = m_moderator.lock();
    if (moderator && !moderator->isDisposed() && m_callbacks.onLoadStartTime)
        AsyncContextBinder(m_asyncContext, m_callbacks.onLoadStartTime)(moderator->wakeUpAt());
}

} // namespace corvane::dravelin
