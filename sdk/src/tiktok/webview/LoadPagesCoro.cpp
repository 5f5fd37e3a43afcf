#include "webview/LoadPagesCoro.h"

#include "webview/WebViewLog.h"

#include <corvane/tiktok/receiver/Account.h>
#include <corvane/tiktok/receiver/PageUrls.h>

namespace corvane::tiktokreceiver {
namespace {

using LoadResult = WebEngineViewWrapper::LoadResult;

/// The verdict on a page before its text is read.
HtmlPageType verdictOf(LoadResult load)
{
    switch (load) {
    case LoadResult::Failed:
        return HtmlPageType::Undefined;
    case LoadResult::NotFound:
        return HtmlPageType::NotFound;
    case LoadResult::Loaded:
    case LoadResult::Redirected:
        break;
    }
    return HtmlPageType::Content;
}

} // namespace

LoadPagesCoro::LoadPagesCoro(Setting setting, std::vector<std::string> urls, bool cutJsons,
                             std::weak_ptr<Account> account, WebEngineViewWrapper::PageCallback callback)
    : Procedure(std::move(setting)),
      m_urls(std::move(urls)),
      m_cutJsons(cutJsons),
      m_account(std::move(account)),
      m_callback(std::move(callback))
{}

void LoadPagesCoro::step(WebEngineViewWrapper& view)
{
    if (m_urls.empty())
        return fail();

    BOOST_ASIO_CORO_REENTER(*this)
    {
        BOOST_ASIO_CORO_YIELD waitForCompleteProxy();
        for (;;) {
            session().url = m_urls[m_attempt++ % m_urls.size()];
            BOOST_ASIO_CORO_YIELD view.openPage(session().url, into(m_load));

            m_verdict = {verdictOf(m_load)};
            if (m_verdict.loaded() && m_cutJsons) {
                BOOST_ASIO_CORO_YIELD view.readPage(session().url, into(m_verdict));
            }
            if (m_verdict.type == HtmlPageType::Content && m_load == LoadResult::Redirected)
                m_verdict.type = HtmlPageType::Redirected;

            // That nothing is there is the service's answer, which asking again would only repeat.
            if (m_verdict.type == HtmlPageType::Content || m_verdict.type == HtmlPageType::NotFound)
                break;
            webViewLog().warning("loadPages: attempt %1% of %2% for '%3%' ended with page type %4%", m_attempt,
                                 timings().attempts, session().url, static_cast<int>(m_verdict.type));
            if (m_attempt >= timings().attempts)
                break;

            if (m_verdict.type == HtmlPageType::Captcha) {
                // Come back later as a new visitor, who enters by the front page.
                BOOST_ASIO_CORO_YIELD wait(timings().captchaDelay);
                startAfresh(view);
                BOOST_ASIO_CORO_YIELD view.openPage(siteRootUrl(), thenResume());
            } else {
                BOOST_ASIO_CORO_YIELD wait(timings().retryDelay);
            }
        }
        answer(m_callback, m_verdict.loaded(), m_verdict.type, m_verdict.jsons);
    }
}

void LoadPagesCoro::fail()
{
    answer(m_callback, false, HtmlPageType::Undefined, PageJsons());
}

void LoadPagesCoro::startAfresh(WebEngineViewWrapper& view) const
{
    view.clearBrowsingData();
    if (const auto account = m_account.lock(); account && account->isLoggedIn())
        view.setCookie(account->serializedSessionCookies());
}

} // namespace corvane::tiktokreceiver
