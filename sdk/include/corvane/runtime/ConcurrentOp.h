#pragma once

#include <corvane/runtime/stop/StopSource.h>
#include <corvane/utils/Logger.h>

#include <boost/system/error_code.hpp>

#include <atomic>

namespace corvane {

/// The base of an operation that runs several steps at once and completes once, when the last has ended.
///
/// Each running step holds a shared pointer to the operation. Its creator holds a step of his own while he starts
/// the others, so that the count cannot reach zero early. Any thread may call.
class concurrent_op_impl
{
public:
    /// `[first, end)` is the derived class's store for the errors of steps.
    concurrent_op_impl(stop_token token, boost::system::error_code* first, boost::system::error_code* end);
    virtual ~concurrent_op_impl();

    /// Called by whoever gets true from `releaseStep`.
    virtual void complete() = 0;

    /// Returns the count of steps before this one.
    std::uint32_t acquireStep() { return m_steps++; }
    /// True if this was the last step.
    [[nodiscard]] bool releaseStep() { return m_steps-- == 1; }

    /// Stops the tokens from `getToken`. The steps still release themselves.
    void cancel();
    bool isCancelled() const { return m_cancelled; }
    stop_token getToken() const { return m_stopSource.get_token(); }

    /// Takes the code with which a step ended and returns the one to act on. After `cancel` every failure counts as
    /// `operation_aborted`, and an abort that follows an earlier failure counts as success, so as not to hide it.
    boost::system::error_code recordError(boost::system::error_code code);
    /// The latest failure that found room in the store, or success. Valid once every step has been released.
    boost::system::error_code result() const;

protected:
    const Logger& logger() const { return m_log; }

private:
    const stop_token m_callerToken;
    stop_source m_stopSource;
    boost::system::error_code* const m_errors;
    const std::size_t m_errorsCapacity;
    /// May run past the capacity.
    std::atomic<std::size_t> m_errorsRecorded = 0;
    std::atomic<std::uint32_t> m_steps = 0;
    std::atomic<bool> m_cancelled = false;
    Logger m_log{"async", "concurrent", this};
};

} // namespace corvane
