#include "download/OutputStreamNotifier.h"

#include <algorithm>

namespace corvane {

OutputStreamNotifier::OutputStreamNotifier(std::shared_ptr<AsyncToken> token, std::shared_ptr<OutputStream> target,
                                           std::function<void()> onWritten)
    : m_token(std::move(token)), m_target(std::move(target)), m_onWritten(std::move(onWritten))
{}

std::uint64_t OutputStreamNotifier::write(std::uint64_t size, const char* data)
{
    const std::lock_guard lock(m_token->mutex);
    if (!passesOn())
        return 0;

    const std::uint64_t taken = std::min(size, m_bodyLeft.value_or(size));
    if (m_bodyLeft)
        *m_bodyLeft -= taken;
    m_overran = m_overran || taken < size;
    const std::uint64_t swallowed = size - taken;

    const std::uint64_t skipped = std::min(taken, m_toSkip);
    m_toSkip -= skipped;
    if (isSkipping())
        return size;

    const std::uint64_t written = m_target->write(taken - skipped, data + skipped);
    m_totalWritten += written;
    if (m_totalWritten != 0)
        m_onWritten();
    return swallowed + skipped + written;
}

boost::system::error_code OutputStreamNotifier::close()
{
    const std::lock_guard lock(m_token->mutex);
    return passesOn() ? m_target->close() : boost::system::error_code();
}

boost::system::error_code OutputStreamNotifier::flush()
{
    const std::lock_guard lock(m_token->mutex);
    return passesOn() ? m_target->flush() : boost::system::error_code();
}

bool OutputStreamNotifier::restart()
{
    const std::lock_guard lock(m_token->mutex);
    if (!passesOn() || !m_target->restart())
        return false;
    m_totalWritten = 0;
    m_toSkip = 0;
    m_bodyLeft.reset();
    m_overran = false;
    return true;
}

} // namespace corvane
