#pragma once

#include "moderator/ModeratorState.h"

#include <corvane/runtime/moderator/RandomWaitBetweenElementsModerator.h>
#include <corvane/utils/Logger.h>

#include <boost/asio/steady_timer.hpp>

#include <atomic>
#include <list>
#include <unordered_map>

namespace corvane::moderator {

/// The moderator's queue and state machine. The public operations check their arguments on the calling thread and post
/// a step; the steps, and everything they touch, stay on the strand.
class RandomWaitBetweenElementsModerator::Impl : public std::enable_shared_from_this<Impl>
{
public:
    using TimePoint = std::chrono::steady_clock::time_point;

    Impl(boost::asio::any_io_executor executor, WaitFunction waitFunction, bool blockModerationSupported);
    ~Impl();

    std::uint64_t add(Element element);
    void cancel(std::uint64_t id);
    void blockModeration(std::function<void(bool)> callback);
    void unblockModeration();
    TimePoint wakeUpAt() const;
    void shutdown(std::function<void(std::error_code)> callback);

private:
    using Queue = std::list<std::pair<std::uint64_t, Element>>;

    void requireNoShutdown(const char* operation) const;
    /// Runs `step` on the strand, unless this object is gone by then.
    void post(std::function<void(Impl&)> step);
    /// Calls a client back in a handler of its own, so that it never runs in the middle of a step.
    template <class Argument>
    void deliver(const std::function<void(Argument)>& callback, Argument argument);

    // The queue.
    void addImpl(std::uint64_t id, Element element);
    void cancelImpl(std::uint64_t id);
    void notify(const Element& element, ModeratorElementState state);
    bool frontElement(Queue::const_iterator position) const;
    void remove(Queue::const_iterator position);

    // The state machine.
    void perform(ModeratorAction action);
    void blockImpl(const std::function<void(bool)>& callback);
    void shutdownImpl(const std::function<void(std::error_code)>& callback);
    void setState(ModeratorState state);
    bool moderationIsRunning() const;
    void moderate();
    void doAfterModeration();
    void processFrontElementBeforeModeration();
    void skipFrontElementModeration();
    ModeratorAction allowFrontElementExecutionAndGetNextAction();
    void startWaiting(std::chrono::milliseconds wait);
    void stopWaiting();

    const Logger m_log{"RandomWaitBetweenElementsModerator"};
    const WaitFunction m_waitFunction;
    const bool m_blockModerationSupported;
    const boost::asio::any_io_executor m_strand;

    std::atomic<std::uint64_t> m_lastId = 0;
    std::atomic<TimePoint> m_wakeUpTime = TimePoint::min();
    std::atomic<bool> m_shutdownCalled = false;

    Queue m_queue;
    std::unordered_map<std::uint64_t, Queue::const_iterator> m_index;
    ModeratorState m_state = ModeratorState::Initial;
    boost::asio::steady_timer m_timer;
    /// Cancelling does not reach a completion that is already queued; its outdated number gives it away.
    std::uint64_t m_waitNumber = 0;
};

} // namespace corvane::moderator
