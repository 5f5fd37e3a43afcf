/*
 * Passes requests for one id on to a queue. The public methods differ only in the
 * BaseExecutionQueue member that they hand to the private post().
 */
#include <corvane/runtime/queue/ExecutionController.h>

namespace corvane {

ExecutionController::ExecutionController(std::uint64_t id, std::weak_ptr<BaseExecutionQueue> queue)
    : m_id(id), m_queue(std::move(queue))
{}

void ExecutionController::pause()
{
    post(&BaseExecutionQueue::postPause);
}

void ExecutionController::resume()
{
    post(&BaseExecutionQueue::postResume);
}

void ExecutionController::force()
{
    post(&BaseExecutionQueue::postForce);
}

void ExecutionController::cancel()
{
    post(&BaseExecutionQueue::postCancel);
}

void ExecutionController::remove()
{
    post(&BaseExecutionQueue::postRemove);
}

void ExecutionController::post(void (BaseExecutionQueue::*operation)(std::uint64_t))
{
    // The queue is held weakly, so a request after its end does nothing, and the lock keeps it
    // alive during the call.
    if (const auto queue = m_queue.lock())
        (*queue.*operation)(m_id);
}

} // namespace corvane
