#include <corvane/runtime/ThreadPool.h>

#include <boost/exception/diagnostic_information.hpp>

#include <algorithm>
#include <iostream>

namespace corvane {

thread_pool::thread_pool(std::size_t threadsCount, std::function<void(std::exception_ptr)> onException)
    : m_onException(std::move(onException)), m_workGuard(m_ioContext.get_executor())
{
    try {
        resize(threadsCount);
    } catch (...) {
        stop();
        throw;
    }
}

thread_pool::~thread_pool()
{
    stop();
}

void thread_pool::stop()
{
    std::unique_lock lock(m_mutex);
    if (m_stopped)
        return;
    if (m_ioContext.get_executor().running_in_this_thread()) {
        throw std::system_error(std::make_error_code(std::errc::resource_deadlock_would_occur),
                                "thread_pool::stop: trying joining itself");
    }
    m_stopped = true;
    auto workers = std::exchange(m_workers, {});
    workers.splice(workers.end(), m_removedWorkers);
    // The running tasks need the mutex to finish.
    lock.unlock();

    m_workGuard.reset();
    m_ioContext.stop();
    for (WorkerRecord& worker : workers)
        worker.thread.join();
}

void thread_pool::resize(std::size_t threadsCount)
{
    const std::lock_guard lock(m_mutex);
    if (m_stopped)
        return;

    std::size_t remaining = m_workers.size();
    for (WorkerRecord& worker : m_workers)
        worker.removeRequested = remaining-- > threadsCount;
    if (m_workers.size() < threadsCount)
        addThreads(threadsCount - m_workers.size());
}

void thread_pool::taskStarted()
{
    const std::lock_guard lock(m_mutex);
    ++m_activeTasks;
}

void thread_pool::taskFinished()
{
    const std::lock_guard lock(m_mutex);
    --m_activeTasks;
    checkInterruption(std::this_thread::get_id());
}

void thread_pool::runWorker()
{
    while (true) {
        try {
            m_ioContext.run();
            return;
        } catch (const interrupt_exeption&) {
            return;
        } catch (...) {
            // One write, so that the lines of two workers do not mix.
            std::cerr << "Unexpected exception in working thread: " +
                             boost::current_exception_diagnostic_information() + '\n';
            if (m_onException)
                m_onException(std::current_exception());
        }
    }
}

void thread_pool::addThreads(std::size_t count)
{
    for (std::size_t started = 0; started < count; ++started)
        m_workers.push_back({std::thread([this] { runWorker(); })});
}

void thread_pool::checkInterruption(std::thread::id id)
{
    const auto worker =
        std::ranges::find(m_workers, id, [](const WorkerRecord& record) { return record.thread.get_id(); });
    if (worker == m_workers.end() || !worker->removeRequested)
        return;
    m_removedWorkers.splice(m_removedWorkers.end(), m_workers, worker);
    throw interrupt_exeption();
}

} // namespace corvane
