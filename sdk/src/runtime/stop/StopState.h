#pragma once

#include <corvane/runtime/stop/StopSource.h>
#include <corvane/utils/Logger.h>

#include <boost/container/small_vector.hpp>

#include <atomic>
#include <map>
#include <mutex>

namespace corvane {

class state_registry;

/// What the sources and tokens of one stop share. Any thread may call.
///
/// A callback may call back into the state, even from its destructor, so none is run or destroyed under the mutex.
class stop_state : public std::enable_shared_from_this<stop_state>
{
public:
    stop_state();
    ~stop_state();

    bool stop_requested() const { return m_requested; }
    void request_stop(stop_source::notify_callback notify, stop_source::clock::time_point when);

    /// Null once the registry is closed.
    std::unique_ptr<stop_registration> register_callback(std::function<void()>&& callback);
    /// These two ignore a callback that a firing has already taken.
    void unregister_callback(std::uint64_t key);
    void track(std::uint64_t key, std::weak_ptr<const void> object);

    /// A firing: consumes the stop callbacks, newest first, and then the notify callbacks.
    void invoke_callbacks(const Logger& log);
    /// Drops the notify callbacks of a firing that will never come.
    void abandon_firing();

private:
    static constexpr std::size_t usualCount = 2;

    struct Entry
    {
        /// False if the callback was skipped.
        bool run() const;

        std::function<void()> callback;
        boost::container::small_vector<std::weak_ptr<const void>, usualCount> tracked;
    };

    using Entries = std::map<std::uint64_t, Entry, std::greater<>>;
    using Notifications = boost::container::small_vector<stop_source::notify_callback, usualCount>;

    state_registry& m_registry;
    std::atomic<bool> m_requested = false;

    std::mutex m_mutex;
    std::uint64_t m_lastKey = 0;
    Entries m_callbacks;
    Notifications m_notifications;
};

} // namespace corvane
