#include <corvane/tiktok/receiver/Core.h>

#include "receiver/SourceLookup.h"

#include <corvane/http/context/AsyncContextBinder.h>
#include <corvane/http/requests/AsyncHttpRequestSession.h>
#include <corvane/http/requests/HttpSessionEmulatorCookiesExt.h>
#include <corvane/runtime/AsioContext.h>
#include <corvane/tiktok/http/Core.h>
#include <corvane/tiktok/receiver/PageUrls.h>
#include <corvane/tiktok/receiver/ReceiverSettings.h>
#include <corvane/tiktok/receiver/Utils.h>
#include <corvane/tiktok/records/JsonParser.h>
#include <corvane/tiktok/webview/WebEngineViewWrapperModerator.h>
#include <corvane/utils/MakeSharedHelper.h>

#include <boost/exception/diagnostic_information.hpp>

namespace corvane::tiktokreceiver {
namespace {

/// Makes `emulator` the cookie session of all the context's HTTP traffic, and returns a performer within it.
std::shared_ptr<http::HttpRequestPerform> openHttpSession(const std::weak_ptr<AsyncContext>& asyncContext,
                                                          const std::shared_ptr<http::HttpSessionEmulator>& emulator)
{
    const auto context = asyncContext.lock();
    if (!context)
        throw std::runtime_error("Cannot create Core without async context");

    context->getHttpContext().setSessionEmulator(emulator);
    return AsyncHttpRequestSession::create(context, emulator);
}

void useJsonPaths(const JsonParserSettings& settings)
{
    JsonParser::setContentSourceJsonPaths(settings.contentSourceJsonPaths());
    JsonParser::setAccountJsonPaths(settings.accountJsonPaths());
    JsonParser::setPublicationsJsonPaths(settings.publicationsJsonPaths());
    JsonParser::setPublicationsReceivingStatusJsonPaths(settings.publicationsReceivingStatusJsonPaths());
}

bool isLoggedIn(const std::shared_ptr<Account>& account)
{
    return account && account->isLoggedIn();
}

} // namespace

std::shared_ptr<Core> Core::create(const std::weak_ptr<AsyncContext>& asyncContext, webengine::WebEngineView& view,
                                   const WebViewTimings& timings)
{
    return std::make_shared<MakeSharedHelper<Core>>(asyncContext, view, timings);
}

Core::Core(const std::weak_ptr<AsyncContext>& asyncContext, webengine::WebEngineView& view,
           const WebViewTimings& timings)
    : m_asyncContext(asyncContext),
      m_moderator(WebEngineViewWrapperModerator::create(asyncContext, view, timings)),
      m_asioContext(std::make_shared<AsioContext>()),
      m_emulator(http::HttpSessionEmulatorCookiesExt::create(std::make_shared<http::cookie_store>())),
      m_httpPerformer(openHttpSession(asyncContext, m_emulator)),
      m_httpReceiver(tiktokhttpreceiver::Core::create(m_asioContext, m_httpPerformer))
{}

Core::~Core()
{
    // A callback on the pool may be the last to hold the core, and a thread cannot join itself.
    if (m_asioContext->getIoContext().get_executor().running_in_this_thread())
        std::thread([pool = m_asioContext] { pool->stop(); }).detach();
    else
        m_asioContext->stop();
}

void Core::init(std::string settingsText, std::function<void(bool)> callback)
{
    // The web view takes its user agent from the HTTP receiver, whether that found new settings or not.
    auto applyWebSettings = [weak = weak_from_this(), settingsText, callback = std::move(callback)](bool) {
        if (const auto self = weak.lock())
            callback(self->initImpl(settingsText));
    };
    AsyncContextBinder(m_asyncContext, [weak = weak_from_this(), settingsText, applyWebSettings] {
        if (const auto self = weak.lock())
            self->m_httpReceiver->applySettings(settingsText,
                                                AsyncContextBinder(self->m_asyncContext, applyWebSettings));
    })();
}

bool Core::initImpl(const std::string& settingsText)
{
    try {
        WebEngineViewWrapperSettings webSettings;
        parseSettingsOrGetDefault(settingsText, webSettings);
        JsonParserSettings parserSettings;
        parseSettingsOrGetDefault(settingsText, parserSettings);

        useJsonPaths(parserSettings);
        m_moderator->applySettings(userAgent(), std::move(webSettings));
        m_moderator->setCookieAddedHandler([weak = weak_from_this()](const webengine::Cookie& cookie) {
            if (const auto self = weak.lock())
                self->mirrorCookie(cookie);
        });
        return true;
    } catch (...) {
        m_log.error("init: %1%", boost::current_exception_diagnostic_information());
        return false;
    }
}

/// Lets the HTTP session, and the account while it is logged in, follow the web view's cookies.
void Core::mirrorCookie(const webengine::Cookie& cookie)
{
    const std::lock_guard lock(m_accountMutex);
    if (isLoggedIn(m_account)) {
        if (!cookie.parsed.is_expired())
            m_account->addCookie(cookie);
    } else if (webengine::isSessionIdCookieName(cookie.parsed.name())) {
        // The view reports late even the cookies that we gave it; this one would undo a log-out.
        return;
    }
    m_emulator->addCookie(cookie.parsed);
}

void Core::finishWorkingSession()
{
    m_moderator->finishWorkingSession();
    m_moderator->detachFromPage();
}

void Core::initAccount(std::string name, std::string avatarUrl, std::unique_ptr<webengine::CookiesStorer> storer,
                       AccountCallbacks callbacks)
{
    const auto account =
        Account::create(m_asyncContext, std::move(name), std::move(avatarUrl), std::move(storer), std::move(callbacks));
    {
        const std::lock_guard lock(m_accountMutex);
        m_account = account;
    }

    if (account->isLoggedIn())
        m_log.info("initAccount: logged in as %1%", account->name());
    else
        m_log.info("initAccount: not logged in");

    m_moderator->setAccount(account);
    loadCookiesFromAccount();
}

bool Core::loadCookiesFromAccount()
{
    const auto account = requireAccount("loadCookiesFromAccount");
    if (!account->isLoggedIn()) {
        m_log.warning("loadCookiesFromAccount: account is not logged in");
        return false;
    }

    for (const webengine::Cookie& cookie : account->cookies()) {
        m_moderator->setCookie(cookie.text);
        m_emulator->addCookie(cookie.parsed);
    }
    return true;
}

void Core::logIn(std::unique_ptr<webengine::CookiesStorer>&& storer, const Controller& controller, Completion callback)
{
    const auto account = requireAccount("logIn");
    if (account->isLoggedIn()) {
        m_log.info("logIn: account is already authorized");
        return deliver(std::move(callback), Error::AlreadyAuthorized);
    }

    account->setCookiesStorer(std::move(storer));
    if (!loadCookiesFromAccount())
        return deliver(std::move(callback), Error::CantAddAuthCookie);

    loadStartupPageImpl(controller, std::move(callback));
}

void Core::logOut()
{
    const auto account = requireAccount("logOut");
    const std::lock_guard lock(m_accountMutex);
    if (!account->isLoggedIn()) {
        m_log.info("logOut: can't logOut if not loggedIn");
        return;
    }

    for (webengine::Cookie& cookie : account->sessionCookies()) {
        // The HTTP session does not send a cookie whose value is empty.
        cookie.parsed.set_value({});
        m_emulator->addCookie(std::move(cookie.parsed));
        m_moderator->deleteCookie(cookie.text);
    }
    account->reset();
    m_log.info("logOut: complete");
}

void Core::getSinglePublication(std::string url, PublicationCallback callback)
{
    auto onDescription = [weak = weak_from_this(), callback = std::move(callback)](
                             std::error_code error, tiktokutils::PublicationDescription description) {
        callback(Utils::toReceiverErrorCode(error), Publication(std::move(description), weak));
    };
    m_httpReceiver->getSinglePublcation(Utils::plainLink(std::move(url)), std::move(onDescription));
}

std::shared_ptr<Controller> Core::search(std::string query, tiktokhttpreceiver::SearchCallback callback)
{
    return m_httpReceiver->search(std::move(query), std::move(callback));
}

void Core::getContentSource(ContentSourceType type, std::string name, std::string id, const Controller& controller,
                            SourceCallback callback)
{
    const auto lookup = std::make_shared<SourceLookup>(weak_from_this(), type, name, id, controller,
                                                       AsyncContextBinder(m_asyncContext, std::move(callback)));
    AsyncContextBinder(m_asyncContext, [lookup] { lookup->resume(); })();
}

void Core::loadStartupPage(const Controller& controller, Completion callback)
{
    loadStartupPageImpl(controller, [callback = std::move(callback)](std::error_code error) {
        // An account that has found its session expired goes on as a visitor.
        if (callback)
            callback(error == Error::CantParseJson ? std::error_code() : error);
    });
}

void Core::loadStartupPageImpl(const Controller& controller, Completion callback)
{
    if (controller.impl()->isStopped())
        return deliver(std::move(callback), Error::Cancelled);

    auto onPage = [weak = weak_from_this(), session = openSession(), controller,
                   callback = std::move(callback)](bool loaded, HtmlPageType type, const PageJsons& jsons) {
        const auto self = weak.lock();
        if (!self)
            return;

        self->closeSession(session);
        if (controller.impl()->isStopped())
            self->deliver(callback, Error::Cancelled);
        else if (!loaded || type != HtmlPageType::Content)
            self->deliver(callback, Error::CantLoadStartupPage);
        else
            self->deliver(callback, self->updateAccount(jsons));
    };
    const bool loggedIn = isLoggedIn(account());
    m_moderator->loadPages(loggedIn ? std::vector{siteRootUrl()} : startPageUrls(), controller, loggedIn,
                           std::move(onPage));
}

std::string Core::userAgent() const
{
    return m_httpReceiver->userAgent();
}

http::HttpCookies Core::cookiesForUrl(std::string url) const
{
    return m_emulator->requestCookies(std::move(url));
}

std::shared_ptr<Account> Core::account() const
{
    const std::lock_guard lock(m_accountMutex);
    return m_account;
}

std::shared_ptr<Account> Core::requireAccount(const std::string& caller) const
{
    if (auto current = account())
        return current;
    throw std::runtime_error("Core::" + caller + ": account is nullptr");
}

std::error_code Core::updateAccount(const PageJsons& jsons)
{
    // Locked, so that the mirror cannot put a cookie into an account that is just resetting itself.
    const std::lock_guard lock(m_accountMutex);
    return isLoggedIn(m_account) ? m_account->updateAuthoriseState(jsons) : std::error_code();
}

void Core::deliver(Completion callback, std::error_code error) const
{
    if (callback)
        AsyncContextBinder(m_asyncContext, std::move(callback))(error);
}

WorkingSessionId Core::openSession()
{
    const std::lock_guard lock(m_sessionMutex);
    return ++m_currentSession;
}

bool Core::isCurrentSession(WorkingSessionId session) const
{
    const std::lock_guard lock(m_sessionMutex);
    return session == m_currentSession;
}

void Core::closeSession(WorkingSessionId session)
{
    const std::lock_guard lock(m_sessionMutex);
    if (session == m_currentSession)
        m_moderator->finishWorkingSession();
}

} // namespace corvane::tiktokreceiver
