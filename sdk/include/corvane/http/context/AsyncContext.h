#pragma once

#include <corvane/http/context/HttpApplicationContext.h>
#include <corvane/utils/InheritableSharedFromThis.h>
#include <corvane/utils/Logger.h>

#include <boost/asio/any_io_executor.hpp>
#include <boost/asio/post.hpp>
#include <boost/assert/source_location.hpp>

#include <exception>
#include <optional>
#include <shared_mutex>

namespace boost::asio {
class thread_pool;
}

namespace corvane {

/// The execution context of the downloader core: a working strand and an HTTP strand over a pool of two threads.
///
/// Any thread may call. Make it with `std::make_shared`, hand out weak pointers, and call `stop` before letting go.
/// While `stop` runs, the getters throw `std::runtime_error` and posts are dropped, which lets the queued work end.
class AsyncContext : public std_inheritable_enable_shared_from_this<AsyncContext>
{
public:
    /// An exception that escapes a task is logged and given to `onException`, if any, on a pool thread.
    explicit AsyncContext(std::function<void(std::exception_ptr)> onException = {});
    ~AsyncContext() override;

    /// The HTTP context and its strand. Both throw `std::runtime_error` after `stop`.
    http::HttpApplicationContext& getHttpContext();
    boost::asio::any_io_executor getHttpService() const;
    /// The strand of the core's own work and of every bound callback.
    boost::asio::any_io_executor getWorkingService() const;

    /// Queues `handler` on the working strand.
    template <class Handler>
    void post(Handler&& handler)
    {
        if (const std::shared_lock lock(m_lock, std::try_to_lock); lock)
            boost::asio::post(m_workingExecutor, std::forward<Handler>(handler));
        else
            m_log.error("can't lock AsyncContext");
    }

    /// Blocks until both strands have run out of work; pending timers and sockets count. No task of this context may
    /// call it.
    void stop();
    /// The same, but waits only for the tasks that are running. All other work is dropped with the context.
    void abort();
    /// True once `stop` has finished.
    bool isStopped() const;

private:
    std::shared_lock<std::shared_mutex> lockOrThrow(const boost::source_location& caller) const;
    void requireHttpContext(const boost::source_location& caller) const;

    /// Only `stop` ever waits for it, so a task cannot block the join.
    mutable std::shared_mutex m_lock;
    std::unique_ptr<boost::asio::thread_pool> m_threadPool;
    boost::asio::any_io_executor m_workingExecutor;
    std::optional<http::HttpApplicationContext> m_httpContext;
    bool m_stopped = false;
    Logger m_log{"async", "AsyncContext", this};
};

} // namespace corvane
