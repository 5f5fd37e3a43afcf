#pragma once

#include <corvane/http/pool/pool.h>

#include <atomic>

namespace corvane::http {

/// The connection pool that an HTTP context makes on first use and shuts down when it is released. A copy of the
/// context starts without one. Any thread may call.
class ContextPool
{
public:
    ContextPool() = default;
    ContextPool(const ContextPool&) = delete;
    ContextPool& operator=(const ContextPool&) = delete;
    /// Releases the pool.
    ~ContextPool();

    /// Aborts the process once the pool has been released: nothing may connect through a context that is going.
    pool* get(const boost::asio::any_io_executor& executor);
    /// Starts the pool's shutdown, if there is a pool; the pool ends once its connections have.
    void release();

private:
    std::atomic<pool*> m_pool = nullptr;
};

} // namespace corvane::http
