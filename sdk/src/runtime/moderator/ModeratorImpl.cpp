#include "moderator/ModeratorImpl.h"

#include "Deadline.h"

#include <boost/asio/post.hpp>
#include <boost/asio/strand.hpp>

#include <cstdlib>

namespace corvane::moderator {

namespace {

[[noreturn]] void refuse(const char* operation, const char* reason)
{
    throw std::logic_error(safeFormat("RandomWaitBetweenElementsModerator::%1%: %2%", operation, reason));
}

} // namespace

using Moderator = RandomWaitBetweenElementsModerator;

Moderator::Impl::Impl(boost::asio::any_io_executor executor, WaitFunction waitFunction, bool blockModerationSupported)
    : m_waitFunction(std::move(waitFunction)),
      m_blockModerationSupported(blockModerationSupported),
      m_strand(boost::asio::make_strand(std::move(executor))),
      m_timer(m_strand)
{}

Moderator::Impl::~Impl()
{
    if (m_state != ModeratorState::Shutdowned) {
        m_log.error("destructor: shutdown must be synchronously called before destruction");
        flushLogging();
        std::abort();
    }
}

std::uint64_t Moderator::Impl::add(Element element)
{
    requireNoShutdown("add");
    if (element.blockModeration && !m_blockModerationSupported)
        refuse("add", "block moderation is not supported in this mode");

    const std::uint64_t id = ++m_lastId;
    post([id, element = std::move(element)](Impl& self) mutable { self.addImpl(id, std::move(element)); });
    return id;
}

void Moderator::Impl::cancel(std::uint64_t id)
{
    requireNoShutdown("cancel");
    post([id](Impl& self) { self.cancelImpl(id); });
}

void Moderator::Impl::blockModeration(std::function<void(bool)> callback)
{
    requireNoShutdown("blockModeration");
    m_log.debug("blockModeration: call");
    post([callback = std::move(callback)](Impl& self) { self.blockImpl(callback); });
}

void Moderator::Impl::unblockModeration()
{
    requireNoShutdown("unblockModeration");
    if (!m_blockModerationSupported)
        refuse("unblockModeration", "unblock is not supported in this mode");

    m_log.debug("unblockModeration: call");
    post([](Impl& self) { self.perform(ModeratorAction::UnblockModeration); });
}

Moderator::Impl::TimePoint Moderator::Impl::wakeUpAt() const
{
    requireNoShutdown("wakeUpAt");
    m_log.debug("wakeUpAt: call");
    return m_wakeUpTime;
}

void Moderator::Impl::shutdown(std::function<void(std::error_code)> callback)
{
    if (m_shutdownCalled.exchange(true))
        deliver(callback, std::make_error_code(std::errc::operation_in_progress));
    else
        post([callback = std::move(callback)](Impl& self) { self.shutdownImpl(callback); });
}

void Moderator::Impl::requireNoShutdown(const char* operation) const
{
    if (m_shutdownCalled)
        refuse(operation, "shutdown called");
}

void Moderator::Impl::post(std::function<void(Impl&)> step)
{
    boost::asio::post(m_strand, [weak = weak_from_this(), step = std::move(step)] {
        if (const auto self = weak.lock())
            step(*self);
    });
}

template <class Argument>
void Moderator::Impl::deliver(const std::function<void(Argument)>& callback, Argument argument)
{
    if (callback)
        boost::asio::post(m_strand, [callback, argument] { callback(argument); });
}

void Moderator::Impl::addImpl(std::uint64_t id, Element element)
{
    m_log.debug("addImpl: id = %1%", id);
    notify(element, ModeratorElementState::StandingInLine);
    m_index[id] = m_queue.emplace(m_queue.end(), id, std::move(element));

    if (moderationIsRunning()) {
        m_log.debug("addImpl: moderation is running");
        if (m_queue.size() == 1) {
            m_log.debug("addImpl: element added to the empty queue when moderation is running");
            processFrontElementBeforeModeration();
        }
    } else if (m_state == ModeratorState::Initial) {
        perform(ModeratorAction::SkipModeration);
    }
}

void Moderator::Impl::cancelImpl(std::uint64_t id)
{
    m_log.debug("cancelImpl: id = %1%", id);
    const auto found = m_index.find(id);
    if (found == m_index.end())
        return;

    const auto position = found->second;
    notify(position->second, ModeratorElementState::Cancelled);
    // The next element inherits the running wait.
    if (frontElement(position) && moderationIsRunning() && m_queue.size() > 1)
        notify(std::next(position)->second, ModeratorElementState::RandomWaitingBeforeExecutionPermission);
    remove(position);
}

void Moderator::Impl::notify(const Element& element, ModeratorElementState state)
{
    deliver(element.callback, state);
}

bool Moderator::Impl::frontElement(Queue::const_iterator position) const
{
    const bool front = position == m_queue.begin();
    m_log.debug("frontElement: %1%", front);
    return front;
}

void Moderator::Impl::remove(Queue::const_iterator position)
{
    m_index.erase(position->first);
    m_queue.erase(position);
}

void Moderator::Impl::perform(ModeratorAction action)
{
    m_log.debug("perform: moderator state = %1%; requested action = %2%", moderatorStateName(m_state),
                moderatorActionName(action));
    if (moderationIsRunning()) {
        m_log.warning("perform: can't transit to new state when moderation is running");
        return;
    }
    // An unblock that raced with the shutdown must not start a wait.
    if (m_state == ModeratorState::Shutdowned)
        return;

    switch (action) {
    case ModeratorAction::UnblockModeration:
        moderate();
        break;
    case ModeratorAction::BlockModeration:
        setState(ModeratorState::Blocked);
        break;
    case ModeratorAction::SkipModeration:
        skipFrontElementModeration();
        break;
    }
}

void Moderator::Impl::blockImpl(const std::function<void(bool)>& callback)
{
    stopWaiting();
    const bool stopped = m_state == ModeratorState::RandomWaitingBeforeExecutionPermission;
    m_log.debug("blockModeration: random waiting was stopped = %1%", stopped);
    setState(ModeratorState::Blocked);
    if (callback)
        callback(stopped);
}

void Moderator::Impl::shutdownImpl(const std::function<void(std::error_code)>& callback)
{
    stopWaiting();
    setState(ModeratorState::Shutdowned);
    deliver(callback, std::error_code());
}

void Moderator::Impl::setState(ModeratorState state)
{
    if (m_state != ModeratorState::Shutdowned)
        m_state = state;
}

bool Moderator::Impl::moderationIsRunning() const
{
    const bool running = m_state == ModeratorState::RandomWaitingBeforeExecutionPermission;
    m_log.debug("moderationIsRunning: %1%", running);
    return running;
}

void Moderator::Impl::moderate()
{
    m_log.debug("moderate: call");
    // Should the draw throw, an unblock can try again.
    setState(ModeratorState::Blocked);
    const std::chrono::milliseconds wait = m_waitFunction();

    processFrontElementBeforeModeration();
    setState(ModeratorState::RandomWaitingBeforeExecutionPermission);
    m_log.debug("moderate: wake up in %1% seconds", std::chrono::duration_cast<std::chrono::seconds>(wait).count());
    startWaiting(wait);
}

void Moderator::Impl::doAfterModeration()
{
    m_log.debug("doAfterModeration: call");
    if (m_queue.empty()) {
        m_log.debug("doAfterModeration: queue is empty - no need to start a new moderation");
        setState(ModeratorState::Initial);
    } else {
        perform(allowFrontElementExecutionAndGetNextAction());
    }
}

void Moderator::Impl::processFrontElementBeforeModeration()
{
    m_log.debug("processFrontElementBeforeModeration: call");
    if (!m_queue.empty())
        notify(m_queue.front().second, ModeratorElementState::RandomWaitingBeforeExecutionPermission);
}

void Moderator::Impl::skipFrontElementModeration()
{
    m_log.debug("skipFrontElementModeration: call");
    perform(allowFrontElementExecutionAndGetNextAction());
}

ModeratorAction Moderator::Impl::allowFrontElementExecutionAndGetNextAction()
{
    m_log.debug("allowFrontElementExecutionAndGetNextAction: call");
    setState(ModeratorState::Blocked);
    const Element& front = m_queue.front().second;
    const auto next = front.blockModeration ? ModeratorAction::BlockModeration : ModeratorAction::UnblockModeration;
    notify(front, ModeratorElementState::ExecutionPermitted);
    remove(m_queue.begin());
    return next;
}

void Moderator::Impl::startWaiting(std::chrono::milliseconds wait)
{
    m_log.debug("startWaiting: call");
    const TimePoint expiry = deadlineAfter(wait);
    m_wakeUpTime = expiry;
    m_timer.expires_at(expiry);
    m_timer.async_wait([weak = weak_from_this(), number = ++m_waitNumber](boost::system::error_code error) {
        const auto self = error ? nullptr : weak.lock();
        if (self && self->m_waitNumber == number)
            self->doAfterModeration();
    });
}

void Moderator::Impl::stopWaiting()
{
    ++m_waitNumber;
    m_timer.cancel();
}

} // namespace corvane::moderator
