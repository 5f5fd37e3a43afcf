#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>

namespace corvane {

/// The handle through which the owner of a long operation stops it and waits for the end of its work.
///
/// The operation makes an `Impl`, marks its work with an `EndWorkNotify` before it posts anything, and returns
/// `Controller::create(impl)`. Copies of a handle share one state, and dropping a handle stops nothing.
/// Any thread may call, but one that the work needs in order to end must not wait.
class Controller
{
public:
    class Impl;

    /// A handle on a fresh state.
    Controller();
    /// `impl` must not be empty.
    explicit Controller(std::shared_ptr<Impl> impl);

    static std::shared_ptr<Controller> create(std::shared_ptr<Impl> impl);
    static std::shared_ptr<Impl> createImpl();
    /// False for an empty pointer.
    static bool isStopped(const std::shared_ptr<Impl>& impl);

    const std::shared_ptr<Impl>& impl() const { return m_impl; }

    /// Asks the operation to stop and returns without waiting.
    void stop();
    /// Asks the operation to stop and blocks until its work has ended.
    void stopAndWait();
    /// Runs `stopAndWait` and then `onStopped`, which may be empty, on a thread of its own.
    void stopAsync(std::function<void()> onStopped);

    /// Leave a request for an operation that polls for them.
    void pause();
    void resume();

    /// Blocks until no work is in progress.
    void wait();
    /// False if work is still in progress after `timeout`.
    bool wait(std::chrono::microseconds timeout);

private:
    std::shared_ptr<Impl> m_impl;
};

/// The state that an operation shares with its handles, and the operation's side of it. Any thread may call.
///
/// Slots run on the thread that stops or ends the work, in the order of connection and under the state's mutex:
/// they must be short and must not call the same state, except to connect. They stay connected for good, so they
/// hold their targets weakly.
class Controller::Impl
{
public:
    using Slot = std::function<void()>;

    static std::shared_ptr<Impl> create();

    Impl();
    ~Impl();

    /// Sets the stop flag and runs the stop slots, on every call. Wakes no waiter.
    void stop();
    void stopAndWait();
    bool isStopped() const;
    /// Clears every flag, the stop flag included, for another operation. Slots stay connected.
    void reset();

    void pause();
    void resume();
    /// Each takes its request: it answers true once.
    bool isPauseRequested();
    bool isResumeRequested();

    /// Work in progress is a flag and not a count: the first `endWork` ends it.
    void beginWork();
    /// Runs the end-of-work slots, then lets the waiters go.
    void endWork();
    bool isWorkEnded() const;
    void waitForEndWork();
    bool waitForEndWork(std::chrono::microseconds timeout);

    /// Connects a slot to every later stop.
    void connect(const Slot& slot);
    /// Connects a slot to every later end of work.
    void connectEndWork(const Slot& slot);

private:
    struct Signals;

    mutable std::mutex m_mutex;
    std::condition_variable m_condition;
    std::unique_ptr<Signals> m_signals;
    bool m_stopped = false;
    bool m_pauseRequested = false;
    bool m_resumeRequested = false;
    bool m_workInProgress = false;
};

} // namespace corvane
