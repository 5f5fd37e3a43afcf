#include <corvane/tiktok/webview/WebEngineViewWrapper.h>

#include "webview/PageReading.h"
#include "webview/WebViewLog.h"

#include <corvane/http/context/AsyncContextBinder.h>

#include <boost/core/demangle.hpp>
#include <nlohmann/json.hpp>

namespace corvane::tiktokreceiver {

namespace {

constexpr char heightScript[] = "document.scrollingElement.scrollHeight";

constexpr char scrollScript[] = R"js(
(() => {
    const height = document.scrollingElement.scrollHeight;
    // A page that is at its bottom already would get no scroll event without the step back.
    window.scrollBy({top: -1, behavior: "instant"});
    window.scrollTo({top: height, behavior: "instant"});
    return height;
})();
)js";

/// %1% is the class list, as a string literal.
constexpr char clickScript[] = R"js(
(() => {
    const element = document.getElementsByClassName(%1%)[0];
    element?.click();
    return element !== undefined;
})();
)js";

webengine::WebEngineViewWrapper::Executor executorOf(const std::weak_ptr<AsyncContext>& asyncContext)
{
    if (asyncContext.expired())
        throw std::runtime_error("Cannot create WebEngineViewWrapper without async context");
    return AsyncContextBinder(asyncContext, [](const std::function<void()>& task) { task(); });
}

template <typename Expected>
std::optional<Expected> convertJavaScriptAnswer(webengine::WebEngineViewWrapper::JavaScriptAnswer answer)
{
    if (!answer) {
        webViewLog().info("convertJavaScriptAnswer: answer does not contain a value");
        return std::nullopt;
    }
    if (auto* value = std::any_cast<Expected>(&*answer))
        return std::move(*value);
    webViewLog().error("convertJavaScriptAnswer: unexpected answer type - %1%",
                       boost::core::demangle(answer->type().name()));
    return std::nullopt;
}

std::vector<std::string> scriptsForRequest(const WebEngineViewWrapperSettings& settings, const std::string& method,
                                           const std::string& url)
{
    const auto matches = [&](const std::string& mask) { return url.find(mask) != std::string::npos; };
    if (method != "GET" || std::ranges::none_of(settings.urlMasksForJSInjection, matches))
        return {};
    const JavaScripts& scripts = settings.javaScripts;
    return {scripts.defineReturnResponsesArrayFunctions, scripts.overloadXMLHttpRequests, scripts.overloadFetch};
}

const std::string& handOverScript(const JavaScripts& scripts, ContentSourceType type)
{
    switch (type) {
    case ContentSourceType::Liked:
        return scripts.getLikedResponsesArray;
    case ContentSourceType::Favorites:
        return scripts.getFavoritesResponsesArray;
    default:
        return scripts.getFeedResponsesArray;
    }
}

const std::string& switchScript(const JavaScripts& scripts, AlternativeTab tab)
{
    switch (tab) {
    case AlternativeTab::Liked:
        return scripts.switchToLikedPage;
    case AlternativeTab::Favorites:
        return scripts.switchToFavoritesPage;
    }
    throw std::runtime_error("WebEngineViewWrapper::switchToTab: unsupported tab name");
}

} // namespace

std::optional<AlternativeTab> tabOf(ContentSourceType type)
{
    switch (type) {
    case ContentSourceType::Liked:
        return AlternativeTab::Liked;
    case ContentSourceType::Favorites:
        return AlternativeTab::Favorites;
    default:
        return std::nullopt;
    }
}

WebEngineViewWrapper::WebEngineViewWrapper(const std::weak_ptr<AsyncContext>& asyncContext,
                                           webengine::WebEngineView& view, std::chrono::milliseconds answerTimeout)
    : webengine::WebEngineViewWrapper(view, executorOf(asyncContext), answerTimeout), m_asyncContext(asyncContext)
{
    useSettings(defaultWebEngineViewWrapperSettings());
}

void WebEngineViewWrapper::applySettings(std::string userAgent, WebEngineViewWrapperSettings settings)
{
    setUserAgent(std::move(userAgent));
    useSettings(std::move(settings));
}

void WebEngineViewWrapper::useSettings(WebEngineViewWrapperSettings settings)
{
    const std::lock_guard lock(m_settingsMutex);
    m_settings = std::make_shared<const WebEngineViewWrapperSettings>(std::move(settings));
    setRequestHandler([settings = m_settings](const std::string& method, const std::string& url) {
        return scriptsForRequest(*settings, method, url);
    });
}

WebEngineViewWrapper::SharedSettings WebEngineViewWrapper::settings() const
{
    const std::lock_guard lock(m_settingsMutex);
    return m_settings;
}

template <typename Answer>
void WebEngineViewWrapper::evaluate(std::string script, std::function<void(std::optional<Answer>)> callback)
{
    runJavaScript(std::move(script), [callback = std::move(callback)](JavaScriptAnswer answer) {
        callback(convertJavaScriptAnswer<Answer>(std::move(answer)));
    });
}

void WebEngineViewWrapper::evaluateFlag(std::string script, std::function<void(bool)> callback)
{
    evaluate<bool>(std::move(script),
                   [callback = std::move(callback)](std::optional<bool> flag) { callback(flag.value_or(false)); });
}

void WebEngineViewWrapper::readPage(const std::string& url, PageCallback callback)
{
    toHtml([url, settings = settings(), callback = std::move(callback)](const std::optional<std::string>& html) {
        PageVerdict verdict = html ? judgePage(url, *html, *settings) : PageVerdict();
        callback(verdict.loaded(), verdict.type, std::move(verdict.jsons));
    });
}

void WebEngineViewWrapper::takeCapturedAnswers(ContentSourceType type, TextsCallback callback)
{
    evaluate(handOverScript(settings()->javaScripts, type), std::move(callback));
}

void WebEngineViewWrapper::tryGetJsonWithContentSourceInfo(TextCallback callback)
{
    evaluate(settings()->javaScripts.getContentSourceInfo, std::move(callback));
}

void WebEngineViewWrapper::switchToTab(AlternativeTab tab, std::function<void(bool)> callback)
{
    evaluateFlag(switchScript(settings()->javaScripts, tab), std::move(callback));
}

void WebEngineViewWrapper::hasRefreshButton(TextCallback callback)
{
    toHtml([settings = settings(), callback = std::move(callback)](const std::optional<std::string>& html) {
        callback(html ? findRefreshButton(*html, *settings) : std::nullopt);
    });
}

void WebEngineViewWrapper::clickElement(const std::string& classList, std::function<void(bool)> callback)
{
    // The class list is the page's text, so it enters the script only as a quoted literal.
    const auto literal = nlohmann::json(classList).dump(-1, ' ', true, nlohmann::json::error_handler_t::replace);
    evaluateFlag(format(clickScript, literal), std::move(callback));
}

void WebEngineViewWrapper::pageHeight(HeightCallback callback)
{
    evaluate(heightScript, std::move(callback));
}

void WebEngineViewWrapper::scrollToBottom(HeightCallback callback)
{
    evaluate(scrollScript, std::move(callback));
}

} // namespace corvane::tiktokreceiver
