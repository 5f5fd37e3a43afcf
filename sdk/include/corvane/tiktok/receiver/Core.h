#pragma once

#include <corvane/tiktok/http/Error.h>
#include <corvane/tiktok/http/SearchResult.h>
#include <corvane/tiktok/receiver/Account.h>
#include <corvane/tiktok/receiver/ContentSource.h>
#include <corvane/tiktok/webview/WebViewTimings.h>

#include <atomic>

namespace corvane {
class AsioContext;
}

namespace corvane::http {
class HttpRequestPerform;
class HttpSessionEmulator;
} // namespace corvane::http

namespace corvane::tiktokhttpreceiver {
class Core;
}

namespace corvane::webengine {
class WebEngineView;
}

namespace corvane::tiktokreceiver {

/// The way into the service: single posts and searches over plain HTTPS, lists and the log-in through the web
/// view, all within one cookie session.
///
/// Call `create`, `init` and `initAccount`, then whatever is needed, and `finishWorkingSession` before the
/// async context stops. Any thread may call. No callback runs inside the call that it was given to, and none
/// once the core or the async context is gone. Unless said otherwise, callbacks run on the async context and
/// their codes are those of `Error`.
///
/// The web view shows one page at a time: a lookup or a log-in takes it away from the one before.
class Core : public std::enable_shared_from_this<Core>
{
public:
    using Completion = std::function<void(std::error_code)>;
    using PublicationCallback = std::function<void(std::error_code, Publication)>;
    using SourceCallback = std::function<void(std::error_code, const std::shared_ptr<ContentSource>&)>;

    /// Installs the core's cookie session in the async context's HTTP context, so that downloads made from it
    /// share the cookies. Throws `std::runtime_error` if the async context is gone.
    static std::shared_ptr<Core> create(const std::weak_ptr<AsyncContext>& asyncContext, webengine::WebEngineView& view,
                                        const WebViewTimings& timings = {});
    ~Core();

    /// Applies the remote settings. A text that is empty or faulty is no failure: it gives the built-in ones.
    /// The text can replace scripts that run in the logged-in page, so it must come from a local file or over
    /// verified HTTPS.
    void init(std::string settingsText, std::function<void(bool)> callback);

    /// Closes the web view's page and lets go of the view.
    void finishWorkingSession();

    /// Installs the stored account, which may be logged out. Throws `std::runtime_error` without a storer.
    void initAccount(std::string name, std::string avatarUrl, std::unique_ptr<webengine::CookiesStorer> storer,
                     AccountCallbacks callbacks);

    /// Gives the account's cookies to the web view and the HTTP session; false if it is logged out.
    /// This, `logIn` and `logOut` throw `std::runtime_error` before `initAccount`.
    bool loadCookiesFromAccount();

    /// Takes the cookies that the sign-in window collected and lets the account read its name and avatar from
    /// the service. After `Cancelled` and `CantLoadStartupPage` the account is still logged in by those
    /// cookies; `CantParseJson` means that the service did not honour them, and leaves it logged out.
    void logIn(std::unique_ptr<webengine::CookiesStorer>&& storer, const Controller& controller, Completion callback);

    /// Withdraws the session's cookies and resets the account. Sends no request.
    void logOut();

    /// Receives the post behind a link and answers on a thread of the core's own. The error is
    /// `Error::LoginRequired` or one of `tiktokhttpreceiver::Error`.
    void getSinglePublication(std::string url, PublicationCallback callback);

    /// Searches accounts, hashtags and tracks and answers on any thread, with the codes of
    /// `tiktokhttpreceiver::Error`; a stopped search gives its `ProcessCancelled`.
    std::shared_ptr<Controller> search(std::string query, tiktokhttpreceiver::SearchCallback callback);

    /// Looks a source up by the account's handle, the hashtag, or the track's title and `id`. An error comes
    /// without a source, except `CantReceiveAlternativeContentSource`: the page has no such tab.
    /// A track without id has no page and fails with `CantReceiveContentSource`. Throws `std::runtime_error` for an
    /// undefined type.
    void getContentSource(ContentSourceType type, std::string name, std::string id, const Controller& controller,
                          SourceCallback callback);

    /// Visits the site so that it opens a session, and checks a logged-in account against the page. The first
    /// lookup does this by itself.
    void loadStartupPage(const Controller& controller, Completion callback);

    std::string userAgent() const;

    /// The names and values of the session's cookies that a request to `url` carries.
    http::HttpCookies cookiesForUrl(std::string url) const;

    const std::weak_ptr<AsyncContext>& asyncContext() const { return m_asyncContext; }
    WebEngineViewWrapperModerator* webEngineViewWrapper() const { return m_moderator.get(); }

protected:
    Core(const std::weak_ptr<AsyncContext>& asyncContext, webengine::WebEngineView& view,
         const WebViewTimings& timings);

private:
    friend class ContentSource;
    friend class SourceLookup;

    bool initImpl(const std::string& settingsText);
    void mirrorCookie(const webengine::Cookie& cookie);
    void loadStartupPageImpl(const Controller& controller, Completion callback);

    std::shared_ptr<Account> account() const;
    std::shared_ptr<Account> requireAccount(const std::string& caller) const;
    /// Lets a logged-in account check itself against a page.
    std::error_code updateAccount(const PageJsons& jsons);
    void deliver(Completion callback, std::error_code error) const;

    /// To be called before each page load.
    WorkingSessionId openSession();
    bool isCurrentSession(WorkingSessionId session) const;
    /// Does nothing if a later load has the view.
    void closeSession(WorkingSessionId session);

    const std::weak_ptr<AsyncContext> m_asyncContext;
    const std::shared_ptr<WebEngineViewWrapperModerator> m_moderator;
    const std::shared_ptr<AsioContext> m_asioContext;
    const std::shared_ptr<http::HttpSessionEmulator> m_emulator;
    const std::shared_ptr<http::HttpRequestPerform> m_httpPerformer;
    const std::shared_ptr<tiktokhttpreceiver::Core> m_httpReceiver;
    const Logger m_log{"Core"};
    std::atomic<bool> m_startupPageLoaded = false;

    /// Also keeps the cookie mirror out of the middle of a log-out.
    mutable std::mutex m_accountMutex;
    std::shared_ptr<Account> m_account;

    mutable std::mutex m_sessionMutex;
    WorkingSessionId m_currentSession = 0;
};

} // namespace corvane::tiktokreceiver
