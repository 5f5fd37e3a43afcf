#include <corvane/tiktok/webview/WebEngineViewWrapperModerator.h>

#include "webview/CollectAnswersCoro.h"
#include "webview/LoadPagesCoro.h"
#include "webview/ScrollPageCoro.h"

#include <corvane/utils/MakeSharedHelper.h>

namespace corvane::tiktokreceiver {

std::shared_ptr<WebEngineViewWrapperModerator>
WebEngineViewWrapperModerator::create(const std::weak_ptr<AsyncContext>& asyncContext, webengine::WebEngineView& view,
                                      const WebViewTimings& timings)
{
    return std::make_shared<MakeSharedHelper<WebEngineViewWrapperModerator>>(asyncContext, view, timings);
}

WebEngineViewWrapperModerator::WebEngineViewWrapperModerator(const std::weak_ptr<AsyncContext>& asyncContext,
                                                             webengine::WebEngineView& view,
                                                             const WebViewTimings& timings)
    : WebEngineViewWrapper(asyncContext, view, timings.loadTimeout),
      m_timings(timings),
      m_session(std::make_shared<WorkingSession>())
{
    if (asyncContext.expired())
        throw std::runtime_error("Cannot create WebEngineViewWrapperModerator without async context");
    // Until a page is loaded, procedures meet a session that is over.
    m_session->lifetime.stop();
}

WebEngineViewWrapperModerator::~WebEngineViewWrapperModerator()
{
    m_session->lifetime.stop();
}

void WebEngineViewWrapperModerator::setAccount(std::weak_ptr<Account> account)
{
    const std::lock_guard lock(m_mutex);
    m_account = std::move(account);
}

void WebEngineViewWrapperModerator::loadPage(std::string url, const Controller& controller, bool cutJsons,
                                             PageCallback callback)
{
    load({std::move(url)}, controller, cutJsons, account(), std::move(callback));
}

void WebEngineViewWrapperModerator::loadPages(std::vector<std::string> urls, const Controller& controller,
                                              bool accountLoggedIn, PageCallback callback)
{
    load(std::move(urls), controller, true, accountLoggedIn ? account() : std::weak_ptr<Account>(),
         std::move(callback));
}

void WebEngineViewWrapperModerator::load(std::vector<std::string> urls, const Controller& controller, bool cutJsons,
                                         std::weak_ptr<Account> account, PageCallback callback)
{
    Procedure::Setting setting{asyncContext(), weak_from_this(), startSession(), controller, m_timings};
    std::make_shared<LoadPagesCoro>(std::move(setting), std::move(urls), cutJsons, std::move(account),
                                    std::move(callback))
        ->start();
}

void WebEngineViewWrapperModerator::tryToGetJsonsWithPublications(const Controller& controller, ContentSourceType type,
                                                                  TextsCallback callback)
{
    Procedure::Setting setting{asyncContext(), weak_from_this(), currentSession(), controller, m_timings};
    std::make_shared<CollectAnswersCoro>(std::move(setting), type, std::move(callback))->start();
}

void WebEngineViewWrapperModerator::scrollPageDown(const Controller& controller, std::function<void(bool)> callback)
{
    Procedure::Setting setting{asyncContext(), weak_from_this(), currentSession(), controller, m_timings};
    std::make_shared<ScrollPageCoro>(std::move(setting), std::move(callback))->start();
}

bool WebEngineViewWrapperModerator::takePageReopened()
{
    return std::exchange(currentSession()->pageReopened, false);
}

bool WebEngineViewWrapperModerator::isWorkingSessionActive() const
{
    return !currentSession()->lifetime.impl()->isStopped();
}

void WebEngineViewWrapperModerator::finishWorkingSession()
{
    // The lock keeps a load on another thread from opening its page before this one is closed.
    const std::lock_guard lock(m_mutex);
    m_session->lifetime.stop();
    closePage();
}

std::weak_ptr<Account> WebEngineViewWrapperModerator::account() const
{
    const std::lock_guard lock(m_mutex);
    return m_account;
}

std::shared_ptr<WorkingSession> WebEngineViewWrapperModerator::startSession()
{
    const std::lock_guard lock(m_mutex);
    m_session->lifetime.stop();
    m_session = std::make_shared<WorkingSession>();
    return m_session;
}

std::shared_ptr<WorkingSession> WebEngineViewWrapperModerator::currentSession() const
{
    const std::lock_guard lock(m_mutex);
    return m_session;
}

} // namespace corvane::tiktokreceiver
