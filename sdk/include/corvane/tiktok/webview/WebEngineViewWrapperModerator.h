#pragma once

#include <corvane/tiktok/webview/WebEngineViewWrapper.h>
#include <corvane/tiktok/webview/WebViewTimings.h>

namespace corvane {
class Controller;
}

namespace corvane::tiktokreceiver {

class Account;
struct WorkingSession;

/// The web view wrapper with waits and retries. Loading a page opens a working session, which lasts
/// until it is finished or the next load takes the view. The end of its session, or a stop of its
/// controller, ends a procedure at once with its failure result.
///
/// Any thread may call it; every callback runs once, on the async context, unless that has stopped.
class WebEngineViewWrapperModerator : public WebEngineViewWrapper,
                                      public std::enable_shared_from_this<WebEngineViewWrapperModerator>
{
public:
    /// Throws `std::runtime_error` if the context is gone.
    static std::shared_ptr<WebEngineViewWrapperModerator> create(const std::weak_ptr<AsyncContext>& asyncContext,
                                                                 webengine::WebEngineView& view,
                                                                 const WebViewTimings& timings = {});
    ~WebEngineViewWrapperModerator() override;

    /// The account whose log-in is restored after a captcha has made the view start afresh.
    void setAccount(std::weak_ptr<Account> account);

    /// Answers as soon as the page is `Content`, or else with the verdict of the last attempt.
    void loadPage(std::string url, const Controller& controller, bool cutJsons, PageCallback callback);
    /// The same, with each attempt at the next of the URLs.
    void loadPages(std::vector<std::string> urls, const Controller& controller, bool accountLoggedIn,
                   PageCallback callback);

    /// Waits for list answers of that kind, and takes them; no value if none come. Between attempts it
    /// presses the page's refresh button or scrolls again. It reloads the page only while the list is
    /// still at its start.
    virtual void tryToGetJsonsWithPublications(const Controller& controller, ContentSourceType type,
                                               TextsCallback callback);
    /// Scrolls to the bottom and answers whether the page grew. A list's last answer may not make it grow.
    virtual void scrollPageDown(const Controller& controller, std::function<void(bool)> callback);

    /// Whether the session's page has been opened again since the last call, its renderer having ended while its list
    /// was under way: its list answers then begin the list again. Call it on the async context.
    virtual bool takePageReopened();

    bool isWorkingSessionActive() const;
    /// Ends the session's procedures and closes its page.
    virtual void finishWorkingSession();

protected:
    WebEngineViewWrapperModerator(const std::weak_ptr<AsyncContext>& asyncContext, webengine::WebEngineView& view,
                                  const WebViewTimings& timings);

private:
    void load(std::vector<std::string> urls, const Controller& controller, bool cutJsons,
              std::weak_ptr<Account> account, PageCallback callback);
    std::weak_ptr<Account> account() const;
    std::shared_ptr<WorkingSession> startSession();
    std::shared_ptr<WorkingSession> currentSession() const;

    const WebViewTimings m_timings;
    mutable std::mutex m_mutex;
    std::weak_ptr<Account> m_account;
    std::shared_ptr<WorkingSession> m_session;
};

} // namespace corvane::tiktokreceiver
