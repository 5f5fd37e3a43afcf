#include "download/OutputStreamNotifier.h"

#include <corvane/http/text/HttpError.h>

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
    if (!m_headCheck)
        return swallowed + pass(taken, data);

    m_head.append(data, taken);
    if (m_head.size() < m_headSize)
        return size;
    return releaseHead() ? size : 0;
}

std::uint64_t OutputStreamNotifier::pass(std::uint64_t size, const char* data)
{
    const std::uint64_t skipped = std::min(size, m_toSkip);
    m_toSkip -= skipped;
    if (isSkipping())
        return size;

    const std::uint64_t written = m_target->write(size - skipped, data + skipped);
    m_totalWritten += written;
    if (m_totalWritten != 0)
        m_onWritten();
    return skipped + written;
}

void OutputStreamNotifier::judgeHead(std::size_t size, std::function<bool(std::string_view)> check)
{
    m_headSize = size;
    m_headCheck = std::move(check);
    m_head.clear();
}

bool OutputStreamNotifier::releaseHead()
{
    const std::lock_guard lock(m_token->mutex);
    if (!m_headCheck)
        return !m_headRefused;
    const auto check = std::exchange(m_headCheck, nullptr);
    const std::string head = std::exchange(m_head, {});
    // An empty body brings nothing to judge, and nothing to the target.
    if (!head.empty() && !check(std::string_view(head).substr(0, m_headSize))) {
        m_headRefused = true;
        return false;
    }
    return !passesOn() || pass(head.size(), head.data()) == head.size();
}

bool OutputStreamNotifier::dropUndecidedHead()
{
    const std::lock_guard lock(m_token->mutex);
    m_head.clear();
    return std::exchange(m_headCheck, nullptr) != nullptr;
}

boost::system::error_code OutputStreamNotifier::close()
{
    const std::lock_guard lock(m_token->mutex);
    return passesOn() ? m_target->close() : boost::system::error_code();
}

boost::system::error_code OutputStreamNotifier::flush()
{
    const std::lock_guard lock(m_token->mutex);
    // The end of the body releases its head; a refused one fails the body.
    if (!releaseHead() && m_headRefused)
        return http::error::refused_answer;
    if (!passesOn())
        return {};
    return m_target->flush();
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
    m_headCheck = nullptr;
    m_head.clear();
    return true;
}

} // namespace corvane
