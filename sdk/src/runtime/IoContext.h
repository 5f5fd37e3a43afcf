#pragma once

#include <corvane/runtime/AsioContext.h>

#include <thread>
#include <vector>

namespace corvane {

/// One I/O context and the threads that run it. Its `AsioContext` serialises the calls.
class AsioContext::IoContext
{
public:
    explicit IoContext(std::size_t threadsCount);
    /// Waits until the context has run out of work.
    ~IoContext();

    boost::asio::io_context& context() { return m_ioContext; }

    /// Surplus threads end as they come to the end of the work queued so far.
    void setThreadsCount(std::size_t count);

private:
    void threadFunc();
    void drain();

    boost::asio::io_context m_ioContext;
    boost::asio::executor_work_guard<Executor> m_workGuard;
    /// Every thread ever started, ended ones included.
    std::vector<std::thread> m_threads;
    std::size_t m_threadsCount = 0;
};

} // namespace corvane
