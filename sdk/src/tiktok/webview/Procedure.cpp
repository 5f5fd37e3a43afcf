#include "webview/Procedure.h"

#include "webview/WebViewLog.h"

#include <corvane/http/context/AsyncContextBinder.h>
#include <corvane/tiktok/webview/TimedWait.h>

namespace corvane::tiktokreceiver {

Procedure::Procedure(Setting setting) : m_setting(std::move(setting)) {}

void Procedure::start()
{
    const AsyncContextBinder onStop(m_setting.asyncContext, [weakSelf = weak_from_this()] {
        if (const auto self = weakSelf.lock())
            self->abort();
    });
    m_setting.controller.impl()->connect(onStop);
    session().lifetime.impl()->connect(onStop);

    if (const auto context = m_setting.asyncContext.lock())
        context->post([self = shared_from_this()] { self->resume(); });
}

WebEngineViewWrapper::PageCallback Procedure::into(PageVerdict& verdict)
{
    return [self = shared_from_this(), &verdict](bool, HtmlPageType type, PageJsons jsons) {
        verdict = {type, std::move(jsons)};
        self->resume();
    };
}

void Procedure::wait(std::chrono::milliseconds duration)
{
    const std::shared_ptr context(m_setting.asyncContext);
    const auto timer = std::make_shared<boost::asio::system_timer>(context->getWorkingService());
    m_timer = timer;
    Utils::asyncWaitAndCheckExpiration(timer, duration, [self = shared_from_this(), timer](bool ranOut) {
        if (ranOut)
            self->resume();
        else
            self->abort();
    });
}

void Procedure::waitForCompleteProxy()
{
    const std::shared_ptr context(m_setting.asyncContext);
    // The settings call this on the thread that completes the proxy, and perhaps more than once.
    m_proxyWait = context->getHttpContext().settings()->whenProxyComplete(
        AsyncContextBinder(m_setting.asyncContext, [self = shared_from_this()] {
            if (std::exchange(self->m_proxyWait, nullptr))
                self->resume();
        }));
    if (m_proxyWait)
        webViewLog().info("a page waits for the proxy's settings to be complete");
    else
        context->post([self = shared_from_this()] { self->resume(); });
}

void Procedure::startPolling()
{
    m_pollingEnd = std::chrono::steady_clock::now() + timings().pollTimeout;
}

bool Procedure::isPollingOver() const
{
    return std::chrono::steady_clock::now() >= m_pollingEnd;
}

void Procedure::resume()
{
    const auto view = m_setting.view.lock();
    if (m_answered || !view || isStopped())
        return abort();

    try {
        step(*view);
    } catch (const std::exception& error) {
        webViewLog().error("resume: unexpected exception: %1%", error.what());
        abort();
    }
}

void Procedure::abort()
{
    if (m_answered)
        return;
    m_proxyWait.reset();
    if (const auto timer = m_timer.lock())
        timer->expires_at(boost::asio::system_timer::time_point::min());
    fail();
}

void Procedure::conclude(std::function<void()> delivery)
{
    m_answered = true;
    if (const auto context = m_setting.asyncContext.lock())
        context->post(std::move(delivery));
}

bool Procedure::isStopped() const
{
    return Controller::isStopped(m_setting.controller.impl()) || Controller::isStopped(session().lifetime.impl());
}

} // namespace corvane::tiktokreceiver
