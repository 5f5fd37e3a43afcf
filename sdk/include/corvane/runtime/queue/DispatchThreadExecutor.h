#pragma once

#include <functional>
#include <memory>
#include <string>
#include <thread>

namespace corvane {

/// What becomes of the tasks that still wait when an executor stops.
enum class StopMode
{
    RunPending,
    DiscardPending,
};

/// A thread that runs tasks one at a time, in the order of posting. A task that throws is logged, and the next one
/// runs. Any thread may call it, its own included, and a task may even destroy it.
class DispatchThreadExecutor
{
public:
    using Task = std::function<void()>;

    /// The arguments name the executor in the log.
    DispatchThreadExecutor(std::string channel, std::string className, const void* tag);
    DispatchThreadExecutor(const DispatchThreadExecutor&) = delete;
    DispatchThreadExecutor& operator=(const DispatchThreadExecutor&) = delete;
    /// Stops with `StopMode::RunPending`.
    ~DispatchThreadExecutor();

    /// Drops the task once `stop` has been called.
    void post(Task task);

    /// Waits until the thread has ended, then calls `finalStep`. A task cannot wait for its own thread: there it
    /// returns at once, and the thread calls `finalStep` as it ends. Only the first call does anything.
    void stop(StopMode mode, Task finalStep = {});

    bool runningInThisThread() const;

private:
    class Loop;

    /// Shared with the thread, which may outlive this object.
    const std::shared_ptr<Loop> m_loop;
    std::thread m_thread;
};

} // namespace corvane
