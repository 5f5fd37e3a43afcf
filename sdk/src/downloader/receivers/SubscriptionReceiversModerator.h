#pragma once

#include <corvane/runtime/moderator/RandomWaitBetweenElementsModerator.h>

#include <map>
#include <optional>

namespace corvane {
class AsyncContext;
}

namespace corvane::dravelin {

class SubscriptionReceiver;

/// Lets the runs of subscriptions go one at a time, with a random wait from the end of one to the start of the next.
///
/// Everything but `dispose` is called, and calls back, on the working strand. The owner must call `dispose`.
/// A call that its state does not allow throws `std::logic_error`.
class SubscriptionReceiversModerator : public std::enable_shared_from_this<SubscriptionReceiversModerator>
{
public:
    using StateCallback = std::function<void(moderator::ModeratorElementState)>;

    /// Throws `std::out_of_range` unless the key is an `intensityKey` of the context's settings.
    SubscriptionReceiversModerator(const std::shared_ptr<AsyncContext>& asyncContext, int waitRangeKey);

    /// Puts the receiver in line and returns its id. It is kept alive, and `onState` is called, until it has finished.
    std::uint64_t add(std::shared_ptr<SubscriptionReceiver> receiver, StateCallback onState);
    /// Takes a receiver out of the line. Does nothing if it is not in line.
    void cancel(std::uint64_t id);
    /// Takes every receiver of a removed subscription out of the line, in one pass however many there are.
    void cancelRemoved();
    void onReceiverFinished(std::uint64_t id);
    /// When the latest wait ends.
    std::chrono::steady_clock::time_point wakeUpAt() const;

    /// Stops the running receiver and lets no other start. `callback` is called when none runs, unless `resume` comes
    /// first.
    void pause(std::function<void()> callback);
    /// The next receiver starts after a new wait.
    void resume();

    /// Drops all receivers without a word. Waits for the working strand, so it must be called from another thread.
    void dispose();
    bool isDisposed() const { return m_state == State::Disposed; }

private:
    enum class State
    {
        Launched,
        Paused,
        Disposed,
    };

    struct Entry
    {
        std::shared_ptr<SubscriptionReceiver> receiver;
        StateCallback onState;
    };

    void onElementState(std::uint64_t id, moderator::ModeratorElementState state);
    void onModerationBlocked(std::uint64_t pause);
    void completePause();
    void refuseIf(bool forbidden, const char* method) const;

    const std::weak_ptr<AsyncContext> m_asyncContext;
    moderator::RandomWaitBetweenElementsModerator m_moderator;
    std::map<std::uint64_t, Entry> m_receivers;
    std::optional<std::uint64_t> m_permittedId;
    /// Empty unless a pause is waiting to complete.
    std::function<void()> m_pauseCallback;
    /// Tells the answers of the inner moderator to successive pauses apart.
    std::uint64_t m_pauseCount = 0;
    State m_state = State::Launched;
};

} // namespace corvane::dravelin
