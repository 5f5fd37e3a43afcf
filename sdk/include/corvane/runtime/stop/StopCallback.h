#pragma once

#include <cstdint>
#include <memory>

namespace corvane {

class stop_state;

/// Names one registered stop callback. Destroying it unregisters nothing: hand it to a `stop_callback`.
class stop_registration
{
public:
    stop_registration(std::weak_ptr<stop_state> state, std::uint64_t key);

    bool registered() const { return m_key != noKey; }
    void unregister();
    void track(std::weak_ptr<const void> object);

private:
    static constexpr std::uint64_t noKey = ~std::uint64_t{0};

    std::weak_ptr<stop_state> m_state;
    std::uint64_t m_key;
};

/// Keeps a stop callback registered for as long as it lives. One thread at a time may use it.
///
/// Unregistering neither waits for nor prevents a call that is already under way, so a callback that uses an
/// object must `track` it:
///
///     m_onStop = stop_callback(token.register_callback(&Connection::cancel, this));
///     m_onStop.track(weak_from_this());
///
/// On a token that is already stopped the callback can run before `track`, so the caller holds the object meanwhile.
class stop_callback
{
public:
    stop_callback() = default;
    /// `registration` may be null.
    stop_callback(std::unique_ptr<stop_registration>&& registration);
    stop_callback(stop_callback&&) noexcept = default;
    /// Unregisters the callback held so far.
    stop_callback& operator=(stop_callback&& other) noexcept;
    ~stop_callback();

    void swap(stop_callback& other) noexcept { m_registration.swap(other.m_registration); }

    /// The callback is skipped once `object` is gone, and keeps it alive while it runs.
    void track(std::weak_ptr<const void> object);

private:
    std::unique_ptr<stop_registration> m_registration;
};

} // namespace corvane
