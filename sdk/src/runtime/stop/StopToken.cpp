/*
 * Gives read access to a shared stop state. Without a state, no stop is ever reported and
 * registering a callback returns null.
 */
#include <corvane/runtime/stop/StopToken.h>

#include "stop/StopState.h"

namespace corvane {

stop_token::stop_token(std::shared_ptr<stop_state> state) : m_state(std::move(state)) {}

bool stop_token::stop_requested() const
{
    return m_state && m_state->stop_requested();
}

std::unique_ptr<stop_registration> stop_token::register_callback(std::function<void()>&& callback) const
{
    return m_state ? m_state->register_callback(std::move(callback)) : nullptr;
}

} // namespace corvane
