#pragma once

#include <corvane/runtime/queue/BaseExecutionQueue.h>

namespace corvane {

/// A client's handle on one element of an execution queue. Any thread may call. The outcome reaches the element's
/// callback; once the queue is gone, nothing happens.
class ExecutionController
{
public:
    ExecutionController(std::uint64_t id, std::weak_ptr<BaseExecutionQueue> queue);

    std::uint64_t id() const { return m_id; }

    void pause();
    void resume();
    /// Moves the element to the front and starts it, even beyond the limit of active elements.
    void force();
    void cancel();
    void remove();

private:
    void post(void (BaseExecutionQueue::*operation)(std::uint64_t));

    std::uint64_t m_id;
    std::weak_ptr<BaseExecutionQueue> m_queue;
};

} // namespace corvane
