#pragma once

#include <corvane/runtime/moderator/ModeratorElementState.h>

#include <boost/asio/any_io_executor.hpp>

#include <chrono>
#include <functional>
#include <memory>
#include <system_error>

namespace corvane::moderator {

/// A queue that permits its elements one by one, with a whole random wait between any two permissions. An element that
/// finds the moderator idle is permitted at once.
///
/// Any thread may call. Callbacks run later on the moderator's own strand, never inside a call; empty ones are skipped.
/// After `shutdown` every other operation throws `std::logic_error`. The owner must have heard the shutdown's success
/// before he destroys the moderator, or the process aborts.
class RandomWaitBetweenElementsModerator
{
public:
    using WaitFunction = std::function<std::chrono::milliseconds()>;

    struct Element
    {
        std::function<void(ModeratorElementState)> callback;
        /// After this element's permission no wait starts until `unblockModeration`.
        bool blockModeration = false;
    };

    /// `waitFunction` gives the length of each wait; if it throws, the moderator is left blocked.
    /// Without `blockModerationSupported`, blocking elements and `unblockModeration` throw `std::logic_error`.
    RandomWaitBetweenElementsModerator(boost::asio::any_io_executor executor, WaitFunction waitFunction,
                                       bool blockModerationSupported);
    ~RandomWaitBetweenElementsModerator();

    RandomWaitBetweenElementsModerator(const RandomWaitBetweenElementsModerator&) = delete;
    RandomWaitBetweenElementsModerator& operator=(const RandomWaitBetweenElementsModerator&) = delete;

    /// Returns the element's id; the first is 1.
    std::uint64_t add(Element element);
    /// Takes an element out if it is still queued. A running wait goes on, for the next element.
    void cancel(std::uint64_t id);

    /// Permits nothing until `unblockModeration`. The callback is told whether a running wait was stopped.
    void blockModeration(std::function<void(bool)> callback);
    /// Starts a new wait. Dropped while one is running.
    void unblockModeration();

    /// When the latest wait ends or would have ended. Before the first wait it is `time_point::min()`, which overflows
    /// in a subtraction: test for it.
    std::chrono::steady_clock::time_point wakeUpAt() const;

    /// Stops the running wait; queued elements hear nothing more. A repeated call gets `errc::operation_in_progress`.
    void shutdown(std::function<void(std::error_code)> callback);

private:
    class Impl;

    std::shared_ptr<Impl> m_impl;
};

} // namespace corvane::moderator
