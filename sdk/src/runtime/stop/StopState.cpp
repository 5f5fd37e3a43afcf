/*
 * Holds the callbacks and notifications of one stop and leaves the timing to the registry. A
 * request sets the flag and schedules a firing, in which invoke_callbacks() takes both collections
 * and runs them without the mutex. A callback registered after a request gets a firing too.
 */
#include "stop/StopState.h"

#include "stop/StateRegistry.h"

#include <boost/exception/diagnostic_information.hpp>

namespace corvane {

stop_state::stop_state() : m_registry(state_registry::instance())
{
    m_registry.push(*this);
}

stop_state::~stop_state()
{
    m_registry.pop(*this);
}

void stop_state::request_stop(stop_source::notify_callback notify, stop_source::clock::time_point when)
{
    m_requested = true;
    // Stored before scheduling, since a firing that is already due may run on the poll thread
    // before reschedule() returns.
    if (notify) {
        const std::lock_guard lock(m_mutex);
        m_notifications.push_back(std::move(notify));
    }
    if (!m_registry.reschedule(*this, when))
        abandon_firing();
}

std::unique_ptr<stop_registration> stop_state::register_callback(std::function<void()>&& callback)
{
    if (m_registry.closed())
        return nullptr;

    std::unique_lock lock(m_mutex);
    const std::uint64_t key = ++m_lastKey;
    m_callbacks.emplace(key, Entry{std::move(callback)});
    lock.unlock();

    // Checked after the entry is stored, while request_stop() sets the flag before it schedules.
    // So either this call sees the flag, or the request's firing finds the entry.
    if (m_requested)
        m_registry.reschedule(*this, stop_source::clock::now());
    return std::make_unique<stop_registration>(weak_from_this(), key);
}

void stop_state::unregister_callback(std::uint64_t key)
{
    // Declared before the lock, so the callback is destroyed after the mutex is released.
    Entries::node_type removed;
    const std::lock_guard lock(m_mutex);
    removed = m_callbacks.extract(key);
}

void stop_state::track(std::uint64_t key, std::weak_ptr<const void> object)
{
    const std::lock_guard lock(m_mutex);
    if (const auto entry = m_callbacks.find(key); entry != m_callbacks.end())
        entry->second.tracked.push_back(std::move(object));
}

void stop_state::invoke_callbacks(const Logger& log)
{
    std::unique_lock lock(m_mutex);
    // Emptying the map lets each callback run at most once, even if the state fires again.
    const Entries callbacks = std::exchange(m_callbacks, {});
    const Notifications notifications = std::exchange(m_notifications, {});
    lock.unlock();

    // Counts callbacks that ran to their end. Of three, if one throws and one is skipped, the
    // notify callbacks get 1.
    std::uint64_t count = 0;
    for (const auto& [key, entry] : callbacks) {
        try {
            if (entry.run())
                ++count;
        } catch (...) {
            log.error("exception while invoking stop callback, %1%", boost::current_exception_diagnostic_information());
        }
    }
    for (const auto& notify : notifications) {
        try {
            notify(count);
        } catch (...) {
            log.error("exception while invoking notify callback%1%", boost::current_exception_diagnostic_information());
        }
    }
}

void stop_state::abandon_firing()
{
    Notifications dropped;
    const std::lock_guard lock(m_mutex);
    dropped = std::exchange(m_notifications, {});
}

bool stop_state::Entry::run() const
{
    // Holds the tracked objects until the callback has returned. One that is already gone skips
    // the callback.
    boost::container::small_vector<std::shared_ptr<const void>, usualCount> alive;
    for (const auto& object : tracked) {
        if (!alive.emplace_back(object.lock()))
            return false;
    }
    if (!callback)
        return false;
    callback();
    return true;
}

} // namespace corvane
