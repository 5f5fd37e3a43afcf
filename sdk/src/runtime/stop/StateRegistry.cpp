/*
 * Keeps at most one pending firing per stop state, ordered by time, and runs the due ones on a
 * single thread. The multimap gives that thread the earliest firing, while the index finds a
 * state's entry for replacing or removing it. Both change together under the mutex, which is
 * released before a state is called. At process exit, close() drops what is left and waits for the
 * thread.
 */
#include "stop/StateRegistry.h"

#include "stop/StopState.h"

#include <cstdlib>

namespace corvane {

namespace {

// A wait until the clock's last moment can overflow.
constexpr std::chrono::hours longestSleep{24};

} // namespace

state_registry& state_registry::instance()
{
    static state_registry* const registry = [] {
        auto* created = new state_registry;
        std::atexit([] { instance().close(); });
        return created;
    }();
    return *registry;
}

// The thread is the last member declared, so poll() starts with the mutex, the maps and the flag
// already built.
state_registry::state_registry() : m_thread([this] { poll(); }) {}

void state_registry::push(const stop_state& state)
{
    m_log.trace("push, ptr = %1%", static_cast<const void*>(&state));
}

void state_registry::pop(const stop_state& state)
{
    m_log.trace("pop, ptr = %1%", static_cast<const void*>(&state));
    const std::lock_guard lock(m_mutex);
    unfile(&state);
}

bool state_registry::reschedule(stop_state& state, clock::time_point when)
{
    const std::lock_guard lock(m_mutex);
    if (m_closed)
        return false;
    // Without this, a state due in 5 s and rescheduled to 9 s would fire at both times, and the
    // index would lose the first entry.
    unfile(&state);
    m_index[&state] = m_firings.emplace(when, Firing{&state, state.weak_from_this()});
    m_wakeUp.notify_one();
    return true;
}

bool state_registry::closed() const
{
    const std::lock_guard lock(m_mutex);
    return m_closed;
}

void state_registry::poll()
{
    m_log.trace("poll thread started");
    std::unique_lock lock(m_mutex);
    while (!m_closed) {
        const auto now = clock::now();
        const auto next = m_firings.empty() ? clock::time_point::max() : m_firings.begin()->first;
        // After any wake-up the loop looks again, as the earliest firing may have changed. With
        // nothing filed, it sleeps for 24 hours at a time.
        if (next > now) {
            m_wakeUp.wait_until(lock, std::min(next, now + longestSleep));
            continue;
        }

        const Firing due = m_firings.begin()->second;
        // Removed before the callbacks run, so that a firing they schedule for the same state is
        // kept.
        unfile(due.address);
        // Callbacks come back to the registry, and so does the state if this is its last reference.
        lock.unlock();
        if (const auto state = due.state.lock())
            state->invoke_callbacks(m_log);
        lock.lock();
    }
    m_log.trace("poll thread finished");
}

void state_registry::close()
{
    std::unique_lock lock(m_mutex);
    m_closed = true;
    m_index.clear();
    // Taken out under the lock but handled after it: releasing a state's last reference runs
    // pop(), which locks the same mutex.
    const Firings dropped = std::exchange(m_firings, {});
    lock.unlock();
    m_wakeUp.notify_one();

    for (const auto& [when, firing] : dropped) {
        if (const auto state = firing.state.lock())
            state->abandon_firing();
    }

    m_log.trace("dtor, waiting for worker thread");
    // It may be a callback that ends the process.
    if (m_thread.get_id() != std::this_thread::get_id())
        m_thread.join();
    m_log.trace("worker thread completed");
}

void state_registry::unfile(const stop_state* state)
{
    if (const auto filed = m_index.extract(state))
        m_firings.erase(filed.mapped());
}

} // namespace corvane
