#pragma once

#include <corvane/webengine/Cookie.h>

#include <any>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace corvane::webengine {

class Browser;
class BrowserClient;
class WebEngineView;

/// Drives a WebEngineView from any thread. No call blocks: each is carried out on the GUI thread, in
/// the order of the calls. Each callback is handed to the executor exactly once, at the latest when
/// the answer timeout is over, even if the page hangs or is closed.
class WebEngineViewWrapper
{
public:
    /// Runs a task later, on the owner's threads. Called on the GUI thread.
    using Executor = std::function<void(std::function<void()>)>;
    using CookieHandler = std::function<void(Cookie)>;
    /// Sees the requests that a page makes, until it answers one with scripts to run in that page.
    using RequestHandler = std::function<std::vector<std::string>(const std::string& method, const std::string& url)>;
    /// A `std::vector<std::string>`, `std::string`, `int`, `double` or `bool`, or an empty `std::any` for a value
    /// of another kind. No value stands for undefined and null.
    using JavaScriptAnswer = std::optional<std::any>;

    enum class LoadResult
    {
        Failed,
        Loaded,
        /// Loaded, but the page's address is not the one that was asked for.
        Redirected,
        /// The server answered that it has nothing at the address (404 or 410).
        NotFound,
    };

    WebEngineViewWrapper(WebEngineView& view, Executor executor, std::chrono::milliseconds answerTimeout);
    virtual ~WebEngineViewWrapper();

    WebEngineViewWrapper(const WebEngineViewWrapper&) = delete;
    WebEngineViewWrapper& operator=(const WebEngineViewWrapper&) = delete;

    /// Replaces whatever page the view holds.
    void openPage(std::string url, std::function<void(LoadResult)> callback);
    /// Closes the page if it is this wrapper's.
    void closePage();
    /// The page's document as it is now; nothing if this wrapper has no page.
    void toHtml(std::function<void(std::optional<std::string>)> callback);
    /// Runs the script among the page's own objects.
    void runJavaScript(std::string script, std::function<void(JavaScriptAnswer)> callback);
    /// Whether this wrapper's page is still open: false once it has been closed or replaced, or its renderer has
    /// ended, after which no question of it gets an answer.
    void hasPage(std::function<void(bool)> callback);

    void setUserAgent(std::string userAgent);
    /// Sets or deletes each cookie of a text of Set-Cookie lines.
    void setCookie(std::string text);
    void deleteCookie(std::string text);
    /// Closes the page and forgets the cache, the cookies and all that pages have stored.
    void clearBrowsingData();

    /// The handler is called on the GUI thread, for the cookies the view already has and for each new one.
    void setCookieAddedHandler(CookieHandler handler);
    /// The handler is called on the GUI thread.
    void setRequestHandler(RequestHandler handler);
    /// Drops both handlers at once and closes the page. Another wrapper's use of the view is not disturbed.
    void detachFromPage();

private:
    void post(std::function<void(Browser&)> task);
    template <typename Answer, typename Question>
    void ask(Question question, std::function<void(Answer)> callback);

    const std::weak_ptr<Browser> m_browser;
    const std::shared_ptr<BrowserClient> m_client;
    const Executor m_executor;
    const std::chrono::milliseconds m_answerTimeout;
};

} // namespace corvane::webengine
