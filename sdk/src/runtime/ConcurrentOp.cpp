#include <corvane/runtime/ConcurrentOp.h>

#include <boost/asio/error.hpp>

namespace corvane {

using boost::system::error_code;

concurrent_op_impl::concurrent_op_impl(stop_token token, error_code* first, error_code* end)
    : m_callerToken(std::move(token)), m_errors(first), m_errorsCapacity(static_cast<std::size_t>(end - first))
{
    m_log.trace("new");
}

concurrent_op_impl::~concurrent_op_impl()
{
    if (const std::uint32_t steps = m_steps; steps == 0)
        m_log.trace("completed");
    else
        m_log.error("%1% steps unreleased", steps);
}

void concurrent_op_impl::cancel()
{
    m_log.trace("cancel");
    if (!m_cancelled.exchange(true))
        m_stopSource.request_stop({});
}

error_code concurrent_op_impl::recordError(error_code code)
{
    if (!code.failed())
        return {};
    m_log.info("got ec = %1%, %2%", code, code.message());
    if (m_cancelled)
        code = boost::asio::error::operation_aborted;

    // One atomic step, or an abort could take a slot behind the failure that caused it.
    std::size_t slot = 0;
    if (code != boost::asio::error::operation_aborted)
        slot = m_errorsRecorded++;
    else if (!m_errorsRecorded.compare_exchange_strong(slot, 1))
        return {};

    if (slot < m_errorsCapacity)
        m_errors[slot] = code;
    return code;
}

error_code concurrent_op_impl::result() const
{
    const std::size_t stored = std::min(m_errorsRecorded.load(), m_errorsCapacity);
    return stored == 0 ? error_code() : m_errors[stored - 1];
}

} // namespace corvane
