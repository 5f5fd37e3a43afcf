#include <corvane/runtime/moderator/RandomWaitBetweenElementsModerator.h>

#include "moderator/ModeratorImpl.h"

namespace corvane::moderator {

RandomWaitBetweenElementsModerator::RandomWaitBetweenElementsModerator(boost::asio::any_io_executor executor,
                                                                       WaitFunction waitFunction,
                                                                       bool blockModerationSupported)
    : m_impl(std::make_shared<Impl>(std::move(executor), std::move(waitFunction), blockModerationSupported))
{}

RandomWaitBetweenElementsModerator::~RandomWaitBetweenElementsModerator() = default;

std::uint64_t RandomWaitBetweenElementsModerator::add(Element element)
{
    return m_impl->add(std::move(element));
}

void RandomWaitBetweenElementsModerator::cancel(std::uint64_t id)
{
    m_impl->cancel(id);
}

void RandomWaitBetweenElementsModerator::blockModeration(std::function<void(bool)> callback)
{
    m_impl->blockModeration(std::move(callback));
}

void RandomWaitBetweenElementsModerator::unblockModeration()
{
    m_impl->unblockModeration();
}

std::chrono::steady_clock::time_point RandomWaitBetweenElementsModerator::wakeUpAt() const
{
    return m_impl->wakeUpAt();
}

void RandomWaitBetweenElementsModerator::shutdown(std::function<void(std::error_code)> callback)
{
    m_impl->shutdown(std::move(callback));
}

} // namespace corvane::moderator
