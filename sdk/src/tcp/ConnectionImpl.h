#pragma once

#include <corvane/tcp/TcpLogger.h>
#include <corvane/tcp/connection.h>

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/steady_timer.hpp>

#include <condition_variable>

namespace corvane::tcp {

/// The bookkeeping of one direction of a stream. Connect and shutdown occupy both directions and are timed by the
/// write direction's timer.
struct transfer_state
{
    explicit transfer_state(const boost::asio::any_io_executor& executor);

    bool has_deadline() const;
    /// Its deadline lies in the past, so that an operation started now may only time out.
    bool deadline_passed() const;

    /// Expires at the direction's deadline; at the end of time when it has none.
    boost::asio::steady_timer timer;
    /// An operation of this direction is in flight.
    bool pending = false;
    /// The deadline passed while that operation was in flight.
    bool timeout = false;
    /// Counts the completions under a deadline, so that a late timer knows that its operation has ended.
    std::uint64_t tick = 0;
};

/// What all transports of one stream share: the socket, the deadlines and the mutex that guards both. Every member
/// function expects the mutex held, and none of them calls a job's completion.
struct connection::impl : std::enable_shared_from_this<connection::impl>
{
    /// `name` names the transport in the log.
    impl(const char* name, const boost::asio::any_io_executor& executor);
    ~impl();

    // Run before an operation: refuse it through `ec`, or mark its directions busy and arm their deadline.
    void before_connect_initiated(const lock_type& lock, boost::system::error_code& ec);
    void before_transfer_initiated(const lock_type& lock, boost::system::error_code& ec, transfer_state& state);
    void before_shutdown_initiated(lock_type& lock, boost::system::error_code& ec, bool cancel_pending);

    // Run after it: `ec` becomes `timeout` if the deadline passed meanwhile.
    void after_connect_completed(const lock_type& lock, boost::system::error_code& ec);
    void after_transfer_completed(const lock_type& lock, boost::system::error_code& ec, transfer_state& state);
    void after_shutdown_completed(const lock_type& lock, boost::system::error_code& ec);

    void clean_cancel();
    void clean_close();
    /// Why a connect made of several steps has to end before its next wait: cancelled, or past its deadline.
    boost::system::error_code interruption() const;

    void expires_after(clock::duration duration);
    void expires_at(clock::time_point time);
    void expires_never();

    boost::asio::any_io_executor get_executor();

    /// Waits, with the mutex released, until neither direction is busy. The transfers end on the executor, which
    /// must therefore be run by another thread.
    void wait_until_idle(lock_type& lock);

    TcpLogger logger;
    boost::asio::ip::tcp::socket socket;
    transfer_state read_state;
    transfer_state write_state;
    /// Tells a shutdown that waits for cancelled transfers when one has ended.
    std::condition_variable state_changed;
    bool shutting_down = false;
    /// Set by a cancel or close, and cleared by the next connect: the steps of a connect look at it between two waits,
    /// when there is nothing in flight that a cancel could end.
    bool interrupted = false;
    std::mutex mutex;

private:
    void arm(transfer_state& state);
    void settle(transfer_state& state, boost::system::error_code& ec);
    void on_deadline(transfer_state& state, std::uint64_t expected);
    void set_expiry(clock::time_point time);
    void cancel_timers();
    bool any_pending() const;
};

/// Cancels the waits on `timer`; a failure is logged, never thrown.
void safe_cancel(boost::asio::steady_timer& timer, const TcpLogger& logger);

/// Logs a call of `operation` that should have held the stream's lock. The call goes on regardless.
void check_locked(const connection::lock_type& lock, const char* operation, const connection::impl* owner);

} // namespace corvane::tcp
