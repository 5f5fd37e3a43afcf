#pragma once

#include <corvane/http/context/AsyncContext.h>

namespace corvane {

/// A callable that has `callback` run on the working strand, with copies of its arguments, or drops the call if the
/// context is gone. Any thread may call it, any number of times.
///
///     download(url, AsyncContextBinder(m_asyncContext, [](DownloadResult result) { … }));
template <class F>
class AsyncContextBinder
{
public:
    AsyncContextBinder(std::weak_ptr<AsyncContext> context, F callback)
        : m_context(std::move(context)), m_callback(std::move(callback))
    {}

    template <class... Args>
    void operator()(Args&&... args) const
    {
        if (const auto context = m_context.lock()) {
            context->post([callback = m_callback, ... stored = std::forward<Args>(args)]() mutable {
                callback(std::move(stored)...);
            });
        }
    }

private:
    std::weak_ptr<AsyncContext> m_context;
    F m_callback;
};

} // namespace corvane
