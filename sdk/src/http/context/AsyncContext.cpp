#include <corvane/http/context/AsyncContext.h>

#include <corvane/runtime/ExceptionCapturingExecutor.h>

#include <boost/asio/strand.hpp>
#include <boost/asio/thread_pool.hpp>
#include <boost/throw_exception.hpp>

namespace corvane {

namespace {

// One for each strand.
constexpr std::size_t threadsCount = 2;

boost::asio::any_io_executor makeGuardedStrand(boost::asio::thread_pool& pool, const ExceptionHandler& onException)
{
    return boost::asio::make_strand(ExceptionCapturingExecutor(pool.get_executor(), onException));
}

} // namespace

AsyncContext::AsyncContext(std::function<void(std::exception_ptr)> onException)
    : m_threadPool(std::make_unique<boost::asio::thread_pool>(threadsCount)),
      m_workingExecutor(makeGuardedStrand(*m_threadPool, onException)),
      m_httpContext(makeGuardedStrand(*m_threadPool, onException))
{}

AsyncContext::~AsyncContext()
{
    // Without a `stop`, a task may still be running and using the members.
    m_threadPool->stop();
    m_threadPool->join();
}

http::HttpApplicationContext& AsyncContext::getHttpContext()
{
    const auto lock = lockOrThrow(BOOST_CURRENT_LOCATION);
    requireHttpContext(BOOST_CURRENT_LOCATION);
    return *m_httpContext;
}

boost::asio::any_io_executor AsyncContext::getHttpService() const
{
    const auto lock = lockOrThrow(BOOST_CURRENT_LOCATION);
    requireHttpContext(BOOST_CURRENT_LOCATION);
    return m_httpContext->executor();
}

boost::asio::any_io_executor AsyncContext::getWorkingService() const
{
    const auto lock = lockOrThrow(BOOST_CURRENT_LOCATION);
    return m_workingExecutor;
}

void AsyncContext::stop()
{
    const std::lock_guard lock(m_lock);
    // The pool's shutdown runs on the HTTP strand, so it has to start before the join that waits for it.
    if (m_httpContext)
        m_httpContext->releasePool();
    m_threadPool->join();
    // Only now: request performers hold the HTTP context by reference until their work ends.
    m_httpContext.reset();
    m_stopped = true;
}

void AsyncContext::abort()
{
    m_threadPool->stop();
    stop();
}

bool AsyncContext::isStopped() const
{
    const std::shared_lock lock(m_lock, std::try_to_lock);
    return lock && m_stopped;
}

std::shared_lock<std::shared_mutex> AsyncContext::lockOrThrow(const boost::source_location& caller) const
{
    std::shared_lock lock(m_lock, std::try_to_lock);
    if (!lock)
        boost::throw_exception(std::runtime_error("AsyncContext: deadlock detected"), caller);
    return lock;
}

void AsyncContext::requireHttpContext(const boost::source_location& caller) const
{
    if (!m_httpContext)
        boost::throw_exception(std::runtime_error("AsyncContext: the HTTP context is stopped"), caller);
}

} // namespace corvane
