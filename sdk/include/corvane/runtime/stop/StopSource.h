#pragma once

#include <corvane/runtime/stop/StopToken.h>

#include <chrono>

namespace corvane {

/// The owner's side of a cooperative cancellation. Copies share one state and may be used on different threads.
///
/// A request only schedules a firing: one process-wide poll thread runs the stop callbacks, then the notify callbacks.
/// A firing that is still pending when the last source and token go is dropped.
class stop_source
{
public:
    using clock = std::chrono::steady_clock;
    /// Is told how many stop callbacks ran.
    using notify_callback = std::function<void(std::uint64_t)>;

    stop_source();
    /// An empty source. Throws `std::logic_error` unless `nostopstate` is 0.
    explicit stop_source(int nostopstate);

    stop_token get_token() const;
    bool stop_possible() const { return m_state != nullptr; }
    bool stop_requested() const;

    /// Schedules the firing; of several requests the last one's time holds. `notify` may be empty, except on an empty
    /// source, which calls it with 0 at once.
    void request_stop(notify_callback notify, clock::time_point when);
    void request_stop(notify_callback notify, clock::duration delay = {});

    /// Blocks until the firing is over and returns how many stop callbacks ran. Not for use inside a callback.
    std::uint64_t request_stop_and_wait(clock::time_point when);
    std::uint64_t request_stop_and_wait(clock::duration delay = {});

private:
    std::shared_ptr<stop_state> m_state;
};

} // namespace corvane
