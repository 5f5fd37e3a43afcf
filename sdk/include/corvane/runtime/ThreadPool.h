#pragma once

#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>

#include <exception>
#include <functional>
#include <list>
#include <mutex>
#include <thread>

namespace corvane {

/// Worker threads over one I/O context. Unlike `AsioContext` it stops hard: queued work is abandoned.
///
/// A task calls `taskStarted` first and `taskFinished` last, and lets `interrupt_exeption` pass: that is how a surplus
/// worker leaves. Any thread may call, but no worker may stop or destroy the pool.
class thread_pool
{
public:
    struct interrupt_exeption
    {};

    /// An exception that escapes a task is printed to the standard error stream and given to `onException`, if any.
    explicit thread_pool(std::size_t threadsCount, std::function<void(std::exception_ptr)> onException = {});
    ~thread_pool();

    boost::asio::io_context& getIoContext() { return m_ioContext; }

    /// Waits for the running tasks; the queued ones never run.
    void stop();
    /// Grows at once. Surplus workers leave when they finish their next task.
    void resize(std::size_t threadsCount);

    void taskStarted();
    void taskFinished();

private:
    struct WorkerRecord
    {
        std::thread thread;
        bool removeRequested = false;
    };

    void runWorker();

    /// These two expect `m_mutex` to be held.
    void addThreads(std::size_t count);
    void checkInterruption(std::thread::id id);

    const std::function<void(std::exception_ptr)> m_onException;
    boost::asio::io_context m_ioContext;
    boost::asio::executor_work_guard<boost::asio::io_context::executor_type> m_workGuard;

    std::mutex m_mutex;
    std::list<WorkerRecord> m_workers;
    /// A thread cannot join itself, so a worker that has left waits here for `stop`.
    std::list<WorkerRecord> m_removedWorkers;
    std::size_t m_activeTasks = 0;
    bool m_stopped = false;
};

} // namespace corvane
