#include <corvane/runtime/queue/DispatchThreadExecutor.h>

#include <corvane/utils/Logger.h>

#include <boost/exception/diagnostic_information.hpp>

#include <condition_variable>
#include <mutex>
#include <utility>
#include <vector>

namespace corvane {

class DispatchThreadExecutor::Loop
{
public:
    explicit Loop(Logger log) : m_log(std::move(log)) {}

    void run()
    {
        t_current = this;
        m_log.info("started");
        std::vector<Task> batch;
        while (takeBatch(batch))
            runTasks(batch);

        m_log.info("finishing");
        if (m_stopMode == StopMode::RunPending)
            runTasks(batch);
        batch.clear();
        // Released here, since it may hold the executor and with it this loop.
        if (const Task finalStep = std::exchange(m_finalStep, {}))
            runGuarded(finalStep);
        m_log.info("finished");
    }

    /// Leaves a refused task with the caller, since destroying it under the lock could post again.
    void post(Task& task)
    {
        const std::lock_guard lock(m_mutex);
        if (!m_running)
            return;
        m_tasks.push_back(std::move(task));
        m_wakeUp.notify_one();
    }

    /// False if the loop was told to stop before.
    bool requestStop(StopMode mode)
    {
        const std::lock_guard lock(m_mutex);
        if (!m_running)
            return false;
        m_running = false;
        m_stopMode = mode;
        m_wakeUp.notify_one();
        return true;
    }

    /// For the task that stops its own loop. Its owner may be gone by the next task, so discarding begins at once.
    void finishFromInside(Task finalStep)
    {
        m_finalStep = std::move(finalStep);
        m_abandonBatch = m_stopMode == StopMode::DiscardPending;
    }

    bool isCurrent() const { return t_current == this; }

private:
    /// False for the last batch. The swap lets the two vectors take turns and keep their storage.
    bool takeBatch(std::vector<Task>& batch)
    {
        std::unique_lock lock(m_mutex);
        m_wakeUp.wait(lock, [this] { return !m_running || !m_tasks.empty(); });
        batch.swap(m_tasks);
        return m_running;
    }

    void runTasks(std::vector<Task>& batch)
    {
        for (const Task& task : batch) {
            if (m_abandonBatch)
                break;
            runGuarded(task);
        }
        batch.clear();
    }

    void runGuarded(const Task& task) const
    {
        try {
            task();
        } catch (...) {
            m_log.warning("Error occurred while processing event. Error: %1%",
                          boost::current_exception_diagnostic_information());
        }
    }

    static inline thread_local const Loop* t_current = nullptr;

    const Logger m_log;
    std::mutex m_mutex;
    std::condition_variable m_wakeUp;
    bool m_running = true;
    StopMode m_stopMode = StopMode::RunPending;
    std::vector<Task> m_tasks;
    // The loop's own thread alone touches these two.
    Task m_finalStep;
    bool m_abandonBatch = false;
};

DispatchThreadExecutor::DispatchThreadExecutor(std::string channel, std::string className, const void* tag)
    : m_loop(std::make_shared<Loop>(Logger(std::move(channel), std::move(className), tag))),
      m_thread([loop = m_loop] { loop->run(); })
{}

DispatchThreadExecutor::~DispatchThreadExecutor()
{
    stop(StopMode::RunPending);
}

void DispatchThreadExecutor::post(Task task)
{
    m_loop->post(task);
}

void DispatchThreadExecutor::stop(StopMode mode, Task finalStep)
{
    if (!m_loop->requestStop(mode))
        return;
    if (runningInThisThread()) {
        m_loop->finishFromInside(std::move(finalStep));
        m_thread.detach();
        return;
    }
    m_thread.join();
    if (finalStep)
        finalStep();
}

bool DispatchThreadExecutor::runningInThisThread() const
{
    return m_loop->isCurrent();
}

} // namespace corvane
