#pragma once

#include <corvane/runtime/stop/StopCallback.h>

#include <functional>

namespace corvane {

/// An operation's side of a `stop_source`. The default token is empty and never stops.
/// Copies may be used on different threads.
class stop_token
{
public:
    stop_token() = default;
    explicit stop_token(std::shared_ptr<stop_state> state);

    bool stop_possible() const { return m_state != nullptr; }
    /// True from the moment of the request, before any callback has run.
    bool stop_requested() const;

    /// Has `callback` called once at the stop, on the process-wide poll thread and never inside this call. Callbacks
    /// run newest first. If a stop was already requested, even for a later time, it takes effect now.
    /// Null for an empty token. Keep the result in a `stop_callback`.
    std::unique_ptr<stop_registration> register_callback(std::function<void()>&& callback) const;

    template <class Function, class First, class... Rest>
    std::unique_ptr<stop_registration> register_callback(Function&& function, First&& first, Rest&&... rest) const
    {
        return register_callback(
            std::bind(std::forward<Function>(function), std::forward<First>(first), std::forward<Rest>(rest)...));
    }

private:
    std::shared_ptr<stop_state> m_state;
};

} // namespace corvane
