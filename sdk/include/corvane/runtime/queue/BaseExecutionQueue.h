#pragma once

#include <cstdint>
#include <memory>

namespace corvane {

/// What an `ExecutionController` needs of its queue. Any thread may call: each operation is posted to the queue's
/// own executor.
class BaseExecutionQueue
{
public:
    virtual ~BaseExecutionQueue() = default;

    virtual void postPause(std::uint64_t id) = 0;
    virtual void postResume(std::uint64_t id) = 0;
    virtual void postForce(std::uint64_t id) = 0;
    virtual void postCancel(std::uint64_t id) = 0;
    virtual void postRemove(std::uint64_t id) = 0;
};

/// A weak reference to `queue` for a controller or for posted work. Throws `std::bad_weak_ptr` unless a shared
/// pointer owns the queue.
template <class Queue>
std::weak_ptr<BaseExecutionQueue> lockExecutionQueue(Queue& queue)
{
    return std::dynamic_pointer_cast<BaseExecutionQueue>(queue.shared_from_this());
}

} // namespace corvane
