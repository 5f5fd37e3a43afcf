#pragma once

#include <corvane/utils/Logger.h>

#include <chrono>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <unordered_map>

namespace corvane {

class stop_state;

/// Files the stop states that have a firing pending, and fires each at its time on the process's one poll thread.
/// Any thread may call.
class state_registry
{
public:
    using clock = std::chrono::steady_clock;

    /// The registry is closed at exit but never destroyed, so states may come and go in any order of destruction.
    static state_registry& instance();

    /// A state was made; a state is going, and its pending firing with it.
    void push(const stop_state& state);
    void pop(const stop_state& state);

    /// Replaces the state's pending firing. False once the registry is closed.
    bool reschedule(stop_state& state, clock::time_point when);
    bool closed() const;

private:
    struct Firing
    {
        const stop_state* address;
        std::weak_ptr<stop_state> state;
    };
    using Firings = std::multimap<clock::time_point, Firing>;

    state_registry();

    void poll();
    /// Drops the pending firings and ends the poll thread.
    void close();
    /// Expects `m_mutex` to be held.
    void unfile(const stop_state* state);

    Logger m_log{"stop_token", "state_registry", this};
    mutable std::mutex m_mutex;
    std::condition_variable m_wakeUp;
    Firings m_firings;
    std::unordered_map<const stop_state*, Firings::iterator> m_index;
    bool m_closed = false;
    std::thread m_thread;
};

} // namespace corvane
