#pragma once

#include <boost/asio/execution/executor.hpp>
#include <boost/asio/prefer.hpp>
#include <boost/asio/query.hpp>
#include <boost/asio/require.hpp>

#include <exception>
#include <functional>
#include <memory>
#include <utility>

namespace corvane {

/// Hears of an exception that escaped a task. Several threads may call it at once, and it must not throw.
using ExceptionHandler = std::function<void(std::exception_ptr)>;

namespace detail {

/// Logs the exception that is being handled and gives it to `handler`, if there is one.
void reportTaskException(const ExceptionHandler* handler);

} // namespace detail

/// Runs tasks on another executor so that an escaping exception is logged and handed to a handler instead of reaching
/// the thread's run loop. Copies, and executors derived by property requests, share the handler.
template <class Inner>
class ExceptionCapturingExecutor
{
    template <class Property>
    using Required =
        std::decay_t<decltype(boost::asio::require(std::declval<const Inner&>(), std::declval<Property>()))>;
    template <class Property>
    using Preferred =
        std::decay_t<decltype(boost::asio::prefer(std::declval<const Inner&>(), std::declval<Property>()))>;

public:
    ExceptionCapturingExecutor(Inner inner, ExceptionHandler handler)
        : m_inner(std::move(inner)),
          m_handler(handler ? std::make_shared<ExceptionHandler>(std::move(handler)) : nullptr)
    {}

    template <class Task>
    void execute(Task&& task) const
    {
        m_inner.execute([task = std::forward<Task>(task), handler = m_handler]() mutable {
            try {
                std::move(task)();
            } catch (...) {
                detail::reportTaskException(handler.get());
            }
        });
    }

    template <class Property>
    auto query(const Property& property) const -> decltype(boost::asio::query(std::declval<const Inner&>(), property))
    {
        return boost::asio::query(m_inner, property);
    }

    template <class Property>
    ExceptionCapturingExecutor<Required<const Property&>> require(const Property& property) const
    {
        return {m_handler, boost::asio::require(m_inner, property)};
    }

    template <class Property>
    ExceptionCapturingExecutor<Preferred<const Property&>> prefer(const Property& property) const
    {
        return {m_handler, boost::asio::prefer(m_inner, property)};
    }

    bool operator==(const ExceptionCapturingExecutor& other) const noexcept
    {
        return m_inner == other.m_inner && m_handler == other.m_handler;
    }

private:
    template <class>
    friend class ExceptionCapturingExecutor;

    ExceptionCapturingExecutor(std::shared_ptr<const ExceptionHandler> handler, Inner inner)
        : m_inner(std::move(inner)), m_handler(std::move(handler))
    {}

    Inner m_inner;
    std::shared_ptr<const ExceptionHandler> m_handler;
};

} // namespace corvane
