#pragma once

#include "Wait.h"

#include <future>
#include <memory>
#include <stdexcept>

namespace support {

/// A callback that keeps its arguments, as a `Value`, for the test to wait for. Copies share the value.
/// Any thread may call it, but only once: a second call throws.
template <typename Value>
class Answer
{
public:
    template <typename... Args>
    void operator()(Args&&... args) const
    {
        m_promise->set_value(Value{std::forward<Args>(args)...});
    }

    bool hasCome() const { return m_future.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }

    /// Waits as `waitUntil` does. Throws if the answer does not come.
    Value get(std::chrono::milliseconds timeout = patience) const
    {
        if (!waitUntil([this] { return hasCome(); }, timeout))
            throw std::runtime_error("The callback was not called");
        return m_future.get();
    }

private:
    std::shared_ptr<std::promise<Value>> m_promise = std::make_shared<std::promise<Value>>();
    std::shared_future<Value> m_future = m_promise->get_future().share();
};

} // namespace support
