#include <corvane/runtime/Controller.h>

#include "Deadline.h"

#include <boost/signals2/signal.hpp>

#include <thread>
#include <utility>

namespace corvane {

Controller::Controller() : Controller(Impl::create()) {}

Controller::Controller(std::shared_ptr<Impl> impl) : m_impl(std::move(impl)) {}

std::shared_ptr<Controller> Controller::create(std::shared_ptr<Impl> impl)
{
    return std::make_shared<Controller>(std::move(impl));
}

std::shared_ptr<Controller::Impl> Controller::createImpl()
{
    return Impl::create();
}

bool Controller::isStopped(const std::shared_ptr<Impl>& impl)
{
    return impl && impl->isStopped();
}

void Controller::stop()
{
    m_impl->stop();
}

void Controller::stopAndWait()
{
    m_impl->stopAndWait();
}

void Controller::stopAsync(std::function<void()> onStopped)
{
    std::thread([impl = m_impl, onStopped = std::move(onStopped)] {
        impl->stopAndWait();
        if (onStopped)
            onStopped();
    }).detach();
}

void Controller::pause()
{
    m_impl->pause();
}

void Controller::resume()
{
    m_impl->resume();
}

void Controller::wait()
{
    m_impl->waitForEndWork();
}

bool Controller::wait(std::chrono::microseconds timeout)
{
    return m_impl->waitForEndWork(timeout);
}

struct Controller::Impl::Signals
{
    boost::signals2::signal<void()> endWork;
    boost::signals2::signal<void()> stop;
};

std::shared_ptr<Controller::Impl> Controller::Impl::create()
{
    return std::make_shared<Impl>();
}

Controller::Impl::Impl() : m_signals(std::make_unique<Signals>()) {}

Controller::Impl::~Impl() = default;

void Controller::Impl::stop()
{
    const std::lock_guard lock(m_mutex);
    // The flag comes first, so that a slot that throws cannot lose the stop.
    m_stopped = true;
    m_signals->stop();
}

void Controller::Impl::stopAndWait()
{
    stop();
    waitForEndWork();
}

bool Controller::Impl::isStopped() const
{
    const std::lock_guard lock(m_mutex);
    return m_stopped;
}

void Controller::Impl::reset()
{
    const std::lock_guard lock(m_mutex);
    m_stopped = m_pauseRequested = m_resumeRequested = m_workInProgress = false;
    m_condition.notify_all();
}

void Controller::Impl::pause()
{
    const std::lock_guard lock(m_mutex);
    m_pauseRequested = true;
}

void Controller::Impl::resume()
{
    const std::lock_guard lock(m_mutex);
    m_resumeRequested = true;
}

bool Controller::Impl::isPauseRequested()
{
    const std::lock_guard lock(m_mutex);
    return std::exchange(m_pauseRequested, false);
}

bool Controller::Impl::isResumeRequested()
{
    const std::lock_guard lock(m_mutex);
    return std::exchange(m_resumeRequested, false);
}

void Controller::Impl::beginWork()
{
    const std::lock_guard lock(m_mutex);
    m_workInProgress = true;
}

void Controller::Impl::endWork()
{
    const std::lock_guard lock(m_mutex);
    m_workInProgress = false;
    // Woken first in case a slot throws. The waiters need the mutex, so they still return after the slots.
    m_condition.notify_all();
    m_signals->endWork();
}

bool Controller::Impl::isWorkEnded() const
{
    const std::lock_guard lock(m_mutex);
    return !m_workInProgress;
}

void Controller::Impl::waitForEndWork()
{
    std::unique_lock lock(m_mutex);
    m_condition.wait(lock, [this] { return !m_workInProgress; });
}

bool Controller::Impl::waitForEndWork(std::chrono::microseconds timeout)
{
    std::unique_lock lock(m_mutex);
    return m_condition.wait_until(lock, deadlineAfter(timeout), [this] { return !m_workInProgress; });
}

void Controller::Impl::connect(const Slot& slot)
{
    m_signals->stop.connect(slot);
}

void Controller::Impl::connectEndWork(const Slot& slot)
{
    m_signals->endWork.connect(slot);
}

} // namespace corvane
