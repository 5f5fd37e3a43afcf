#include "webview/CollectAnswersCoro.h"

#include "webview/WebViewLog.h"

namespace corvane::tiktokreceiver {

CollectAnswersCoro::CollectAnswersCoro(Setting setting, ContentSourceType type,
                                       WebEngineViewWrapper::TextsCallback callback)
    : Procedure(std::move(setting)), m_type(type), m_callback(std::move(callback))
{}

void CollectAnswersCoro::step(WebEngineViewWrapper& view)
{
    BOOST_ASIO_CORO_REENTER(*this)
    {
        for (;;) {
            for (startPolling();;) {
                BOOST_ASIO_CORO_YIELD view.takeCapturedAnswers(m_type, into(m_texts));
                if (hasAnswers() || isPollingOver())
                    break;
                // A page that has gone, as when its renderer ended, brings no answer however long it is asked.
                if (!m_texts) {
                    BOOST_ASIO_CORO_YIELD view.hasPage(into(m_pageOpen));
                    if (!m_pageOpen)
                        break;
                }
                BOOST_ASIO_CORO_YIELD wait(timings().pollInterval);
            }
            if (hasAnswers())
                break;

            webViewLog().warning("tryToGetJsonsWithPublications: attempt %1% of %2% for '%3%' brought nothing",
                                 ++m_attempt, timings().attempts, session().url);
            if (m_attempt >= timings().attempts)
                return fail();
            BOOST_ASIO_CORO_YIELD wait(timings().retryDelay);

            // An answer that was merely slow must not be lost to a reload.
            BOOST_ASIO_CORO_YIELD view.takeCapturedAnswers(m_type, into(m_texts));
            if (hasAnswers())
                break;

            // A page that has gone, with its renderer, is opened again even with its list under way: the list then
            // begins again, and its reader reads its way back to where it was.
            BOOST_ASIO_CORO_YIELD view.hasPage(into(m_pageOpen));
            m_refreshButton.reset();
            if (m_pageOpen) {
                BOOST_ASIO_CORO_YIELD view.hasRefreshButton(into(m_refreshButton));
            }
            if (m_refreshButton) {
                BOOST_ASIO_CORO_YIELD view.clickElement(*m_refreshButton, thenResume());
            } else if (session().listIsUnderWay && m_pageOpen) {
                BOOST_ASIO_CORO_YIELD view.scrollToBottom(thenResume());
            } else {
                if (!m_pageOpen)
                    webViewLog().warning("tryToGetJsonsWithPublications: the page of '%1%' has gone with its renderer; "
                                         "it is opened again",
                                         session().url);
                BOOST_ASIO_CORO_YIELD view.openPage(session().url, into(m_reload));
                // The lists of a page at another address are not the source's.
                if (m_reload != WebEngineViewWrapper::LoadResult::Loaded) {
                    view.closePage();
                } else {
                    session().pageReopened = session().pageReopened || session().listIsUnderWay;
                    if (tabOf(m_type)) {
                        BOOST_ASIO_CORO_YIELD view.switchToTab(*tabOf(m_type), thenResume());
                    }
                }
            }
        }
        session().listIsUnderWay = true;
        answer(m_callback, std::move(m_texts));
    }
}

void CollectAnswersCoro::fail()
{
    answer(m_callback, std::nullopt);
}

bool CollectAnswersCoro::hasAnswers() const
{
    return m_texts && !std::ranges::all_of(*m_texts, &std::string::empty);
}

} // namespace corvane::tiktokreceiver
