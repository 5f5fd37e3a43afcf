#pragma once

#include "webview/PageReading.h"
#include "webview/WorkingSession.h"

#include <corvane/http/context/HttpConnectionSettings.h>
#include <corvane/tiktok/webview/WebEngineViewWrapper.h>
#include <corvane/tiktok/webview/WebViewTimings.h>

#include <boost/asio/coroutine.hpp>
#include <boost/asio/system_timer.hpp>

namespace corvane::tiktokreceiver {

/// A coroutine of the moderator. It runs on the async context's working strand, is kept alive by whatever it
/// waits for, and answers once: with its result or, as soon as it is stopped, with its failure.
class Procedure : public std::enable_shared_from_this<Procedure>, protected boost::asio::coroutine
{
public:
    struct Setting
    {
        std::weak_ptr<AsyncContext> asyncContext;
        std::weak_ptr<WebEngineViewWrapper> view;
        std::shared_ptr<WorkingSession> session;
        Controller controller;
        WebViewTimings timings;
    };

    explicit Procedure(Setting setting);
    virtual ~Procedure() = default;

    /// Any thread may call it.
    void start();

protected:
    /// Runs the coroutine up to its next wait.
    virtual void step(WebEngineViewWrapper& view) = 0;
    /// Calls `answer` with the result that stands for failure.
    virtual void fail() = 0;

    /// Ends the procedure. The callback runs as a task of its own, so what it throws is not ours.
    template <typename Callback, typename... Results>
    void answer(Callback& callback, Results... results)
    {
        conclude([callback = std::move(callback), ... results = std::move(results)]() mutable {
            callback(std::move(results)...);
        });
    }

    /// A callback that stores its argument and resumes the coroutine.
    template <typename Result>
    auto into(Result& result)
    {
        return [self = shared_from_this(), &result](Result value) {
            result = std::move(value);
            self->resume();
        };
    }
    WebEngineViewWrapper::PageCallback into(PageVerdict& verdict);
    /// A callback that drops its argument and resumes the coroutine.
    auto thenResume()
    {
        return [self = shared_from_this()](const auto&) { self->resume(); };
    }

    /// Resumes the coroutine after `duration`.
    void wait(std::chrono::milliseconds duration);
    /// Resumes the coroutine once the proxy's values are complete, at once if they are. Until then the engine has a
    /// proxy without a usable port, and every page would fail to load.
    void waitForCompleteProxy();

    void startPolling();
    bool isPollingOver() const;

    WorkingSession& session() const { return *m_setting.session; }
    const WebViewTimings& timings() const { return m_setting.timings; }

private:
    void resume();
    void abort();
    void conclude(std::function<void()> delivery);
    bool isStopped() const;

    const Setting m_setting;
    /// Owned by its own pending wait: a procedure can outlive the async context, and a timer must not.
    std::weak_ptr<boost::asio::system_timer> m_timer;
    /// Held while the procedure waits for the proxy. What it calls holds the procedure, until the wait ends.
    http::HttpConnectionSettings::Connection m_proxyWait;
    std::chrono::steady_clock::time_point m_pollingEnd;
    bool m_answered = false;
};

} // namespace corvane::tiktokreceiver
