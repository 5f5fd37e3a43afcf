#include <corvane/webengine/WebEngineViewWrapper.h>

#include "Browser.h"
#include "BrowserClient.h"
#include "HiddenPage.h"

#include <corvane/webengine/WebEngineView.h>

#include <QCoreApplication>
#include <QTimer>

namespace corvane::webengine {

namespace {

/// Hands on the first answer it is given or, if none comes in time or it is dropped without one, the
/// default answer.
template <typename Answer>
class Reply
{
public:
    Reply(WebEngineViewWrapper::Executor executor, std::function<void(Answer)> callback)
        : m_executor(std::move(executor)), m_callback(std::move(callback))
    {}
    ~Reply() { send({}); }

    Reply(const Reply&) = delete;
    Reply& operator=(const Reply&) = delete;

    /// For the GUI thread, which must also be the one that drops the reply.
    void expireAfter(std::chrono::milliseconds timeout)
    {
        m_timer = std::make_unique<QTimer>();
        m_timer->setSingleShot(true);
        m_timer->callOnTimeout([this] { send({}); });
        m_timer->start(timeout);
    }

    void send(Answer answer)
    {
        if (!m_callback)
            return;
        // A view asked many questions a second would otherwise hold a waiting timer for each until its time-out.
        if (m_timer)
            m_timer->stop();
        m_executor([callback = std::exchange(m_callback, nullptr), answer = std::move(answer)]() mutable {
            callback(std::move(answer));
        });
    }

private:
    WebEngineViewWrapper::Executor m_executor;
    std::function<void(Answer)> m_callback;
    std::unique_ptr<QTimer> m_timer;
};

std::any toTexts(const QVariantList& list)
{
    std::vector<std::string> texts;
    for (const QVariant& element : list) {
        if (element.typeId() != QMetaType::QString)
            return {};
        texts.push_back(element.toString().toStdString());
    }
    return texts;
}

/// The engine does not always tell whole numbers from others.
std::any toNumber(double value)
{
    const bool fitsInt = std::trunc(value) == value && std::abs(value) <= std::numeric_limits<int>::max();
    return fitsInt ? std::any(static_cast<int>(value)) : std::any(value);
}

WebEngineViewWrapper::JavaScriptAnswer toAnswer(const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::UnknownType:
    case QMetaType::Nullptr:
        return std::nullopt;
    case QMetaType::Bool:
        return value.toBool();
    case QMetaType::Int:
    case QMetaType::Double:
        return toNumber(value.toDouble());
    case QMetaType::QString:
        return value.toString().toStdString();
    case QMetaType::QVariantList:
        return toTexts(value.toList());
    default:
        return std::any();
    }
}

QList<QNetworkCookie> toQtCookies(const std::string& text)
{
    return QNetworkCookie::parseCookies(QByteArray::fromStdString(text));
}

} // namespace

WebEngineViewWrapper::WebEngineViewWrapper(WebEngineView& view, Executor executor,
                                           std::chrono::milliseconds answerTimeout)
    : m_browser(view.m_browser),
      m_client(std::make_shared<BrowserClient>()),
      m_executor(std::move(executor)),
      m_answerTimeout(answerTimeout)
{}

WebEngineViewWrapper::~WebEngineViewWrapper()
{
    detachFromPage();
}

void WebEngineViewWrapper::post(std::function<void(Browser&)> task)
{
    // Qt may be done with the call on the GUI thread before the caller has let go of it, and the caller's thread would
    // then free the task, with the replies and time-out timers in it, where Qt can neither stop nor free a timer. So
    // the task goes as it is run.
    auto run = [weakBrowser = m_browser, task = std::move(task)]() mutable {
        const auto done = std::exchange(task, nullptr);
        if (const auto browser = weakBrowser.lock())
            done(*browser);
    };
    if (auto* application = QCoreApplication::instance())
        QMetaObject::invokeMethod(application, std::move(run), Qt::QueuedConnection);
}

template <typename Answer, typename Question>
void WebEngineViewWrapper::ask(Question question, std::function<void(Answer)> callback)
{
    post([question = std::move(question), reply = std::make_shared<Reply<Answer>>(m_executor, std::move(callback)),
          timeout = m_answerTimeout](Browser& browser) {
        reply->expireAfter(timeout);
        question(browser, reply);
    });
}

void WebEngineViewWrapper::openPage(std::string url, std::function<void(LoadResult)> callback)
{
    ask(
        [client = m_client, address = QUrl(QString::fromStdString(url))](Browser& browser, const auto& reply) {
            browser.newPage(client).open(address, [reply](LoadResult result) { reply->send(result); });
        },
        std::move(callback));
}

void WebEngineViewWrapper::closePage()
{
    post([client = m_client](Browser& browser) { browser.closePageOf(*client); });
}

void WebEngineViewWrapper::toHtml(std::function<void(std::optional<std::string>)> callback)
{
    ask(
        [client = m_client](Browser& browser, const auto& reply) {
            if (const HiddenPage* page = browser.pageOf(*client)) {
                // A page that is closed meanwhile answers with an empty text.
                page->toHtml([reply](const QString& html) {
                    reply->send(html.isEmpty() ? std::nullopt : std::optional(html.toStdString()));
                });
            }
        },
        std::move(callback));
}

void WebEngineViewWrapper::runJavaScript(std::string script, std::function<void(JavaScriptAnswer)> callback)
{
    ask(
        [client = m_client, source = QString::fromStdString(script)](Browser& browser, const auto& reply) {
            if (HiddenPage* page = browser.pageOf(*client))
                page->runJavaScript(source, [reply](const QVariant& value) { reply->send(toAnswer(value)); });
        },
        std::move(callback));
}

void WebEngineViewWrapper::hasPage(std::function<void(bool)> callback)
{
    ask([client = m_client](Browser& browser, const auto& reply) { reply->send(browser.pageOf(*client) != nullptr); },
        std::move(callback));
}

void WebEngineViewWrapper::setUserAgent(std::string userAgent)
{
    post([text = QString::fromStdString(userAgent)](Browser& browser) { browser.setUserAgent(text); });
}

void WebEngineViewWrapper::setCookie(std::string text)
{
    post([text = std::move(text)](Browser& browser) {
        for (const QNetworkCookie& cookie : toQtCookies(text))
            browser.setCookie(cookie);
    });
}

void WebEngineViewWrapper::deleteCookie(std::string text)
{
    post([text = std::move(text)](Browser& browser) {
        for (const QNetworkCookie& cookie : toQtCookies(text))
            browser.deleteCookie(cookie);
    });
}

void WebEngineViewWrapper::clearBrowsingData()
{
    post([](Browser& browser) { browser.clear(); });
}

void WebEngineViewWrapper::setCookieAddedHandler(CookieHandler handler)
{
    m_client->setCookieHandler(std::move(handler));
    post([client = m_client](Browser& browser) { browser.reportCookiesTo(client); });
}

void WebEngineViewWrapper::setRequestHandler(RequestHandler handler)
{
    m_client->setRequestHandler(std::move(handler));
}

void WebEngineViewWrapper::detachFromPage()
{
    m_client->setCookieHandler({});
    m_client->setRequestHandler({});
    closePage();
}

} // namespace corvane::webengine
