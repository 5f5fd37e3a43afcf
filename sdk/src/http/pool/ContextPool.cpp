#include "pool/ContextPool.h"

#include <corvane/http/HttpLogger.h>

#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/post.hpp>

#include <cstdint>
#include <cstdlib>

namespace corvane::http {

namespace {

/// Stands in the place of a pool that has been released; never a real object.
pool* const releasedMarker = reinterpret_cast<pool*>(UINTPTR_MAX);

/// Owns the pool until its shutdown has ended, and then destroys it. Until then it counts as work of the pool's
/// executor, so that whoever joins its threads waits for the shutdown.
struct DestroyingShutdown final : pool::shutdown_job_base
{
    explicit DestroyingShutdown(std::unique_ptr<pool> owned)
        : work(boost::asio::make_work_guard(owned->get_executor())), owned(std::move(owned))
    {}

    void complete(const boost::system::error_code& ec) override
    {
        HttpLogger().info("http pool shutdown with ec = %1%, %2%", ec, ec.message());
        // The pool is still running this call; it goes once the call has returned.
        const auto executor = owned->get_executor();
        boost::asio::post(executor, [gone = std::shared_ptr<pool>(std::move(owned))] {});
    }

    boost::asio::executor_work_guard<boost::asio::any_io_executor> work;
    std::unique_ptr<pool> owned;
};

} // namespace

ContextPool::~ContextPool()
{
    release();
}

pool* ContextPool::get(const boost::asio::any_io_executor& executor)
{
    pool* current = m_pool.load();
    if (current == releasedMarker)
        std::abort();
    if (current)
        return current;
    auto made = std::make_unique<pool>(executor);
    if (m_pool.compare_exchange_strong(current, made.get()))
        return made.release();
    if (current == releasedMarker)
        std::abort();
    return current;
}

void ContextPool::release()
{
    pool* current = m_pool.load();
    if (!current || current == releasedMarker || !m_pool.compare_exchange_strong(current, releasedMarker))
        return;
    std::unique_ptr<pool> owned(current);
    pool& shuttingDown = *owned;
    shuttingDown.async_shutdown(std::make_unique<DestroyingShutdown>(std::move(owned)));
}

} // namespace corvane::http
