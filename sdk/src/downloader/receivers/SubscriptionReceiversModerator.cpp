#include "receivers/SubscriptionReceiversModerator.h"

#include "receivers/SubscriptionReceiver.h"
#include "receivers/UniformRandomWaitGenerator.h"

#include <corvane/downloader/ApplicationContextSettings.h>
#include <corvane/http/context/AsyncContextBinder.h>

namespace corvane::dravelin {
namespace {

using moderator::ModeratorElementState;

moderator::UniformRandomWaitGenerator waitGenerator(int waitRangeKey)
{
    using namespace std::chrono_literals;
    switch (waitRangeKey) {
    case ApplicationContextSettings::noWaits:
        return {0s, 0s};
    case ApplicationContextSettings::shortWaits:
        return {60s, 330s};
    case ApplicationContextSettings::longWaits:
        return {330s, 480s};
    default:
        throw std::out_of_range("invalid unordered_map<K, T> key");
    }
}

} // namespace

SubscriptionReceiversModerator::SubscriptionReceiversModerator(const std::shared_ptr<AsyncContext>& asyncContext,
                                                               int waitRangeKey)
    : m_asyncContext(asyncContext),
      m_moderator(asyncContext->getWorkingService(), waitGenerator(waitRangeKey), /*blockModerationSupported=*/true)
{}

std::uint64_t SubscriptionReceiversModerator::add(std::shared_ptr<SubscriptionReceiver> receiver, StateCallback onState)
{
    refuseIf(isDisposed(), "add");

    // The inner moderator's strand runs inside the working strand, so the id is known before the first call.
    const auto id = std::make_shared<std::uint64_t>();
    const auto callback = [weak = weak_from_this(), id](ModeratorElementState state) {
        if (const auto self = weak.lock())
            self->onElementState(*id, state);
    };
    *id = m_moderator.add({.callback = callback, .blockModeration = true});
    m_receivers[*id] = {std::move(receiver), std::move(onState)};
    return *id;
}

void SubscriptionReceiversModerator::onElementState(std::uint64_t id, ModeratorElementState state)
{
    const auto found = m_receivers.find(id);
    if (found == m_receivers.end())
        return;

    // A copy, since a receiver that finishes inside the call erases its entry.
    const Entry entry = found->second;
    if (state == ModeratorElementState::ExecutionPermitted) {
        m_permittedId = id;
        // The permission was on its way when the pause came.
        if (m_state == State::Paused)
            entry.receiver->controller().stop();
    }
    entry.onState(state);
}

void SubscriptionReceiversModerator::cancel(std::uint64_t id)
{
    if (!isDisposed())
        m_moderator.cancel(id);
}

void SubscriptionReceiversModerator::cancelRemoved()
{
    if (isDisposed())
        return;
    // The run under way is not in line: it notices the removal at its next step.
    for (const auto& [id, entry] : m_receivers)
        if (id != m_permittedId && entry.receiver->subscription().isRemoved())
            m_moderator.cancel(id);
}

void SubscriptionReceiversModerator::onReceiverFinished(std::uint64_t id)
{
    if (m_receivers.erase(id) == 0 || m_permittedId != id)
        return;

    m_permittedId.reset();
    if (m_state == State::Launched)
        m_moderator.unblockModeration();
    else
        completePause();
}

std::chrono::steady_clock::time_point SubscriptionReceiversModerator::wakeUpAt() const
{
    refuseIf(isDisposed(), "wakeUpAt");
    return m_moderator.wakeUpAt();
}

void SubscriptionReceiversModerator::pause(std::function<void()> callback)
{
    refuseIf(m_state != State::Launched, "pause");
    if (!callback)
        throw std::logic_error("SubscriptionReceiversModerator::pause: callback is nullptr");

    m_pauseCallback = std::move(callback);
    m_state = State::Paused;
    m_moderator.blockModeration([weak = weak_from_this(), pause = ++m_pauseCount](bool) {
        if (const auto self = weak.lock())
            self->onModerationBlocked(pause);
    });
}

void SubscriptionReceiversModerator::onModerationBlocked(std::uint64_t pause)
{
    // The answer to a pause that a resume has ended already must not complete a later one.
    if (m_state != State::Paused || pause != m_pauseCount)
        return;

    if (m_permittedId)
        m_receivers.at(*m_permittedId).receiver->controller().stop();
    else
        completePause();
}

void SubscriptionReceiversModerator::completePause()
{
    if (const auto callback = std::exchange(m_pauseCallback, nullptr))
        callback();
}

void SubscriptionReceiversModerator::resume()
{
    refuseIf(m_state != State::Paused, "resume");
    m_state = State::Launched;
    m_pauseCallback = nullptr;
    // A receiver that still runs unblocks when it has finished.
    if (!m_permittedId)
        m_moderator.unblockModeration();
}

void SubscriptionReceiversModerator::dispose()
{
    const auto asyncContext = m_asyncContext.lock();
    if (!asyncContext || asyncContext->isStopped())
        return;

    const auto done = std::make_shared<std::promise<void>>();
    const std::future<void> disposed = done->get_future();
    asyncContext->post([this, done] {
        m_state = State::Disposed;
        m_receivers.clear();
        m_pauseCallback = nullptr;
        m_moderator.shutdown([done](std::error_code) { done->set_value(); });
    });
    disposed.wait();
}

void SubscriptionReceiversModerator::refuseIf(bool forbidden, const char* method) const
{
    constexpr std::array stateNames{"Launched", "Paused", "Disposed"};
    if (forbidden) {
        throw std::logic_error(format("SubscriptionReceiversModerator::%1%: can't call from %2% state", method,
                                      stateNames[static_cast<std::size_t>(m_state)]));
    }
}

} // namespace corvane::dravelin
