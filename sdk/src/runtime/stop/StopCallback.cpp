/*
 * Ties a registered callback to the lifetime of a stop_callback, whose destructor unregisters it.
 * The registration holds the state weakly and names its entry by key, so it does not keep the
 * state alive.
 */
#include <corvane/runtime/stop/StopCallback.h>

#include "stop/StopState.h"

namespace corvane {

stop_registration::stop_registration(std::weak_ptr<stop_state> state, std::uint64_t key)
    : m_state(std::move(state)), m_key(key)
{}

void stop_registration::unregister()
{
    // Giving up the key first means that a second call no longer names the entry.
    const std::uint64_t key = std::exchange(m_key, noKey);
    if (const auto state = m_state.lock())
        state->unregister_callback(key);
}

void stop_registration::track(std::weak_ptr<const void> object)
{
    if (const auto state = m_state.lock())
        state->track(m_key, std::move(object));
    else
        m_key = noKey;
}

stop_callback::stop_callback(std::unique_ptr<stop_registration>&& registration)
    : m_registration(std::move(registration))
{}

stop_callback& stop_callback::operator=(stop_callback&& other) noexcept
{
    // The temporary ends up with the old registration and unregisters it when it is destroyed, at
    // the end of this statement.
    stop_callback(std::move(other)).swap(*this);
    return *this;
}

stop_callback::~stop_callback()
{
    if (m_registration)
        m_registration->unregister();
}

void stop_callback::track(std::weak_ptr<const void> object)
{
    if (m_registration)
        m_registration->track(std::move(object));
}

} // namespace corvane
