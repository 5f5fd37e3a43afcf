#pragma once

#include "Wait.h"

#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <utility>

namespace support {

/// A callback that keeps what it is given on any thread, for the test to take out in order.
/// Copies share their contents, so a late call never meets a test that has ended.
template <class T>
class Inbox
{
public:
    void operator()(T value) const
    {
        const std::lock_guard lock(m_state->mutex);
        m_state->values.push_back(std::move(value));
        m_state->arrived.notify_all();
    }

    /// Waits for the oldest value not yet taken. Throws if none comes.
    T next() const
    {
        std::unique_lock lock(m_state->mutex);
        if (!m_state->arrived.wait_for(lock, patience, [this] { return !m_state->values.empty(); }))
            throw std::runtime_error("The callback was not called");
        T value = std::move(m_state->values.front());
        m_state->values.pop_front();
        return value;
    }

    /// Takes all that has arrived, without waiting.
    std::deque<T> takeAll() const
    {
        const std::lock_guard lock(m_state->mutex);
        return std::exchange(m_state->values, {});
    }

private:
    struct State
    {
        std::mutex mutex;
        std::condition_variable arrived;
        std::deque<T> values;
    };

    std::shared_ptr<State> m_state = std::make_shared<State>();
};

} // namespace support
