#include "webview/ScrollPageCoro.h"

#include "webview/WebViewLog.h"

namespace corvane::tiktokreceiver {

ScrollPageCoro::ScrollPageCoro(Setting setting, std::function<void(bool)> callback)
    : Procedure(std::move(setting)), m_callback(std::move(callback))
{}

void ScrollPageCoro::step(WebEngineViewWrapper& view)
{
    BOOST_ASIO_CORO_REENTER(*this)
    {
        webViewLog().debug("scrollPageDown: Scroll in progress");
        session().listIsUnderWay = true;
        BOOST_ASIO_CORO_YIELD view.scrollToBottom(into(m_heightBefore));

        m_height = m_heightBefore;
        for (startPolling(); m_height && m_height == m_heightBefore && !isPollingOver();) {
            BOOST_ASIO_CORO_YIELD wait(timings().pollInterval);
            BOOST_ASIO_CORO_YIELD view.pageHeight(into(m_height));
        }
        webViewLog().info("scrollPageDown: %1%", status());
        answer(m_callback, hasGrown());
    }
}

void ScrollPageCoro::fail()
{
    answer(m_callback, false);
}

bool ScrollPageCoro::hasGrown() const
{
    return m_height && m_height > m_heightBefore;
}

const char* ScrollPageCoro::status() const
{
    if (!m_height)
        return "Scroll stuck";
    if (m_height == m_heightBefore)
        return "Page height did not change";
    return hasGrown() ? "Page height increased" : "Page height decreased";
}

} // namespace corvane::tiktokreceiver
