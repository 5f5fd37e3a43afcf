/*
 * Lets the owner of a stop request it now or later and hand out tokens that share the same state.
 * A source made without a state never reports a stop and answers a request at once with a count of
 * 0.
 */
#include <corvane/runtime/stop/StopSource.h>

#include "Deadline.h"
#include "stop/StopState.h"

#include <boost/throw_exception.hpp>

#include <future>

namespace corvane {

stop_source::stop_source() : m_state(std::make_shared<stop_state>()) {}

stop_source::stop_source(int nostopstate)
{
    if (nostopstate != 0)
        BOOST_THROW_EXCEPTION(std::logic_error("stop_source: nostopstate"));
}

stop_token stop_source::get_token() const
{
    return stop_token(m_state);
}

bool stop_source::stop_requested() const
{
    return m_state && m_state->stop_requested();
}

void stop_source::request_stop(notify_callback notify, clock::time_point when)
{
    // A callback may release this source before the request has returned.
    if (const auto state = m_state)
        state->request_stop(std::move(notify), when);
    else
        notify(0);
}

void stop_source::request_stop(notify_callback notify, clock::duration delay)
{
    request_stop(std::move(notify), deadlineAfter(delay));
}

// Blocks until the firing has run on the registry's poll thread, so a stop callback, which runs on
// that thread, must not call it.
std::uint64_t stop_source::request_stop_and_wait(clock::time_point when)
{
    auto promise = std::make_shared<std::promise<std::uint64_t>>();
    auto count = promise->get_future();
    // The promise is moved, leaving the notify callback as its owner. If that is dropped, the
    // promise breaks and get() throws; a reference kept here would leave get() waiting forever.
    request_stop([promise = std::move(promise)](std::uint64_t ran) { promise->set_value(ran); }, when);
    try {
        return count.get();
    } catch (const std::future_error&) {
        // The process is exiting, and the registry has dropped the firing.
        return 0;
    }
}

std::uint64_t stop_source::request_stop_and_wait(clock::duration delay)
{
    return request_stop_and_wait(deadlineAfter(delay));
}

} // namespace corvane
