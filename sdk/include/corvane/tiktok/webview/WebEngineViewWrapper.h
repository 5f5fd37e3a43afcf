#pragma once

#include <corvane/tiktok/receiver/ContentSourceType.h>
#include <corvane/tiktok/receiver/PageJsons.h>
#include <corvane/tiktok/webview/WebEngineViewWrapperSettings.h>
#include <corvane/webengine/WebEngineViewWrapper.h>

#include <mutex>

namespace corvane {
class AsyncContext;
}

namespace corvane::tiktokreceiver {

/// The lists of the user's own page that lie behind a tab.
enum class AlternativeTab
{
    Liked = 0,
    Favorites = 1,
};

/// The tab that shows this kind of list; none for a list that a page shows by itself.
std::optional<AlternativeTab> tabOf(ContentSourceType type);

/// Works the service's pages in the web view, one step at a time and without retries. Any thread may
/// call it; every callback runs once, on the async context, unless that has stopped.
class WebEngineViewWrapper : public webengine::WebEngineViewWrapper
{
public:
    using PageCallback = std::function<void(bool loaded, HtmlPageType type, PageJsons jsons)>;
    using TextCallback = std::function<void(std::optional<std::string>)>;
    using TextsCallback = std::function<void(std::optional<std::vector<std::string>>)>;
    using HeightCallback = std::function<void(std::optional<int>)>;

    /// Starts with the default settings. Throws `std::runtime_error` if the context is gone.
    WebEngineViewWrapper(const std::weak_ptr<AsyncContext>& asyncContext, webengine::WebEngineView& view,
                         std::chrono::milliseconds answerTimeout);

    void applySettings(std::string userAgent, WebEngineViewWrapperSettings settings);

    /// Tells whether the open page is content or a captcha, and cuts its JSON texts out. `url` is for the log.
    void readPage(const std::string& url, PageCallback callback);

    /// Takes the list answers of that kind that the page has received since the last call. No value if
    /// the page has no capture scripts.
    void takeCapturedAnswers(ContentSourceType type, TextsCallback callback);
    /// Takes the latest answer that describes the page's source, which is empty if there was none.
    void tryGetJsonWithContentSourceInfo(TextCallback callback);

    /// Answers whether the tab was found and clicked. Throws `std::runtime_error` for an unknown tab.
    void switchToTab(AlternativeTab tab, std::function<void(bool)> callback);
    /// Answers the class list of the button that the page shows in place of a list that failed.
    void hasRefreshButton(TextCallback callback);
    /// Clicks the first element with these classes, and answers whether there was one.
    void clickElement(const std::string& classList, std::function<void(bool)> callback);

    void pageHeight(HeightCallback callback);
    /// Answers the height that the page had when it was scrolled.
    void scrollToBottom(HeightCallback callback);

protected:
    const std::weak_ptr<AsyncContext>& asyncContext() const { return m_asyncContext; }

private:
    using SharedSettings = std::shared_ptr<const WebEngineViewWrapperSettings>;

    SharedSettings settings() const;
    void useSettings(WebEngineViewWrapperSettings settings);
    template <typename Answer>
    void evaluate(std::string script, std::function<void(std::optional<Answer>)> callback);
    void evaluateFlag(std::string script, std::function<void(bool)> callback);

    const std::weak_ptr<AsyncContext> m_asyncContext;
    mutable std::mutex m_settingsMutex;
    SharedSettings m_settings;
};

} // namespace corvane::tiktokreceiver
