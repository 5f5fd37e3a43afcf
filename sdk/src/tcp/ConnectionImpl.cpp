#include "ConnectionImpl.h"

#include <corvane/tcp/TcpErrors.h>

#include <boost/exception/diagnostic_information.hpp>

#include <sstream>

namespace corvane::tcp {

namespace asio = boost::asio;
using boost::system::error_code;

namespace {

constexpr auto noDeadline = connection::clock::time_point::max();

/// The time `duration` from now, held within the clock's range.
connection::clock::time_point saturatingFromNow(connection::clock::duration duration)
{
    const auto now = connection::clock::now();
    if (duration > connection::clock::duration::zero() && now > noDeadline - duration)
        return noDeadline;
    if (duration < connection::clock::duration::zero() && now < connection::clock::time_point::min() - duration)
        return connection::clock::time_point::min();
    return now + duration;
}

} // namespace

transfer_state::transfer_state(const asio::any_io_executor& executor) : timer(executor, noDeadline) {}

bool transfer_state::has_deadline() const
{
    return timer.expiry() != noDeadline;
}

bool transfer_state::deadline_passed() const
{
    return timer.expiry() <= connection::clock::now();
}

connection::impl::impl(const char* name, const asio::any_io_executor& executor)
    : logger(name, this), socket(executor), read_state(executor), write_state(executor)
{}

connection::impl::~impl()
{
    const std::lock_guard lock(mutex);
    clean_close();
}

void connection::impl::before_connect_initiated(const lock_type& lock, error_code& ec)
{
    if (!ec && !lock.owns_lock())
        ec = error::lock_required;
    if (!ec && any_pending())
        ec = error::operation_pending;
    if (ec)
        return logger.error("before_connect_initiated completed with ec = %1%, %2%", ec, ec.message());

    read_state.pending = write_state.pending = true;
    interrupted = false;
    arm(write_state);
    state_changed.notify_one();
}

void connection::impl::before_transfer_initiated(const lock_type& lock, error_code& ec, transfer_state& state)
{
    if (!lock.owns_lock())
        ec = error::lock_required;
    else if (state.pending)
        ec = error::operation_pending;
    else if (state.deadline_passed())
        // Started, it would race the timer and might even succeed, after the caller's deadline.
        ec = error::timeout;
    if (ec)
        return logger.error("before_transfer_initiated completed with ec = %1%, %2%", ec, ec.message());

    state.pending = true;
    arm(state);
    state_changed.notify_one();
}

void connection::impl::before_shutdown_initiated(lock_type& lock, error_code& ec, bool cancel_pending)
{
    if (!lock.owns_lock()) {
        ec = error::lock_required;
    } else if (shutting_down) {
        ec = error::shutdown_in_progress;
    } else if (any_pending() && !cancel_pending) {
        ec = error::operation_pending;
    } else if (any_pending()) {
        clean_cancel();
        wait_until_idle(lock);
        if (shutting_down)
            ec = error::shutdown_in_progress;
    } else if (!socket.is_open()) {
        ec = error::already_closed;
    }
    if (ec)
        return logger.error("before_shutdown_initiated completed with ec = %1%, %2%", ec, ec.message());

    read_state.pending = write_state.pending = shutting_down = true;
    arm(write_state);
    state_changed.notify_one();
}

void connection::impl::after_connect_completed(const lock_type& lock, error_code& ec)
{
    if (!lock.owns_lock())
        return;
    settle(write_state, ec);
    if (!shutting_down) {
        read_state.pending = write_state.pending = false;
        state_changed.notify_one();
    }
}

void connection::impl::after_transfer_completed(const lock_type& lock, error_code& ec, transfer_state& state)
{
    if (!lock.owns_lock())
        return;
    settle(state, ec);
    if (!shutting_down) {
        state.pending = false;
        state_changed.notify_one();
    }
}

void connection::impl::after_shutdown_completed(const lock_type& lock, error_code& ec)
{
    if (!lock.owns_lock())
        return;
    settle(write_state, ec);
    read_state.pending = write_state.pending = shutting_down = false;
    state_changed.notify_one();
}

void connection::impl::clean_cancel()
{
    interrupted = true;
    cancel_timers();
    error_code ec;
    socket.cancel(ec);
    if (ec)
        logger.warning("can't perform clean cancel, ec = %1%, %2%", ec, ec.message());
}

void connection::impl::clean_close()
{
    interrupted = true;
    cancel_timers();
    if (!socket.is_open())
        return;
    error_code ec;
    socket.close(ec);
    if (ec)
        logger.warning("can't perform clean close, ec = %1%, %2%", ec, ec.message());
}

error_code connection::impl::interruption() const
{
    // The connect's own completion turns this into `timeout` when the deadline has passed.
    return interrupted || write_state.timeout ? asio::error::operation_aborted : error_code();
}

void connection::impl::expires_after(clock::duration duration)
{
    set_expiry(saturatingFromNow(duration));
}

void connection::impl::expires_at(clock::time_point time)
{
    set_expiry(time);
}

void connection::impl::expires_never()
{
    set_expiry(noDeadline);
}

asio::any_io_executor connection::impl::get_executor()
{
    return socket.get_executor();
}

void connection::impl::arm(transfer_state& state)
{
    if (!state.has_deadline())
        return;
    state.timer.async_wait([&state, weak = weak_from_this(), expected = state.tick](const error_code& ec) {
        if (ec == asio::error::operation_aborted)
            return;
        if (ec)
            tcp_logger().fatal("unexpected in timeout_handler ec = %1%, %2%", ec, ec.message());
        if (const auto self = weak.lock())
            self->on_deadline(state, expected);
    });
}

void connection::impl::on_deadline(transfer_state& state, std::uint64_t expected)
{
    const std::lock_guard lock(mutex);
    logger.info("timeout handler: tick = %1%, expected = %2%, pending = %3%, timeout = %4%", state.tick, expected,
                int(state.pending), int(state.timeout));
    // A later tick means that the operation this wait was armed for has already ended.
    if (expected < state.tick || !state.pending)
        return;
    error_code ec;
    socket.cancel(ec);
    if (ec)
        logger.warning("can't cancel asynchronous io ec = %1%, %2%", ec, ec.message());
    state.timeout = true;
}

void connection::impl::settle(transfer_state& state, error_code& ec)
{
    if (!state.has_deadline())
        return;
    ++state.tick;
    // Nothing left to cancel: the timer has fired, and perhaps ended the operation. An operation begun after its
    // deadline never gets here: it is refused when it starts.
    if (state.timer.cancel() == 0 && state.timeout) {
        ec = error::timeout;
        state.timeout = false;
    }
}

void connection::impl::set_expiry(clock::time_point time)
{
    if (read_state.pending && write_state.pending)
        logger.error("can't set expiry time when both read and write operations are active");
    for (transfer_state* state : {&read_state, &write_state}) {
        if (!state->pending)
            state->timer.expires_at(time);
    }
}

void connection::impl::cancel_timers()
{
    safe_cancel(read_state.timer, logger);
    safe_cancel(write_state.timer, logger);
}

void connection::impl::wait_until_idle(lock_type& lock)
{
    state_changed.wait(lock, [this] { return !any_pending(); });
}

void safe_cancel(boost::asio::steady_timer& timer, const TcpLogger& logger)
{
    // Also called while the connection is destroyed, where nothing may throw.
    try {
        timer.cancel();
    } catch (...) {
        logger.warning("can't perform cancel, %1%", boost::current_exception_diagnostic_information());
    }
}

bool connection::impl::any_pending() const
{
    return read_state.pending || write_state.pending;
}

void check_locked(const connection::lock_type& lock, const char* operation, const connection::impl* owner)
{
    if (lock.owns_lock())
        return;
    std::ostringstream address;
    address << owner;
    tcp_logger().error("unlocked call of connection::%1%, impl = %2%", operation, address.str());
}

} // namespace corvane::tcp
