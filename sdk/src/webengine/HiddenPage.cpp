#include "HiddenPage.h"

#include "BrowserClient.h"

#include <corvane/webengine/ProxyLogin.h>

#include <QWebEngineHistory>
#include <QWebEngineLoadingInfo>

#include <map>

namespace corvane::webengine {

namespace {

using LoadResult = WebEngineViewWrapper::LoadResult;

constexpr QSize viewSize(1280, 800);

constexpr int httpNotFound = 404;
constexpr int httpGone = 410;

const QUrl emptyDocument("about:blank");

/// A load that the last document began by itself can end the empty one that replaces it, even once it is stopped;
/// the next empty one comes after that load is over.
constexpr int emptyingAttempts = 2;

/// Whether the server said that nothing is at the address, rather than failing to answer.
bool saysNothingIsThere(const QWebEngineLoadingInfo& load)
{
    return load.errorDomain() == QWebEngineLoadingInfo::HttpStatusCodeDomain &&
           (load.errorCode() == httpNotFound || load.errorCode() == httpGone);
}

/// The engine reports a site's root with a closing slash, however it was asked for.
QUrl normalized(const QUrl& address)
{
    QUrl result = address.adjusted(QUrl::RemoveFragment | QUrl::NormalizePathSegments | QUrl::StripTrailingSlash);
    const QString path = result.path(QUrl::FullyDecoded);
    result.setPath(path.isEmpty() ? "/" : path, QUrl::DecodedMode);
    return result;
}

} // namespace

/// The questions of the present load that the engine has not answered yet.
class HiddenPage::Questions
{
public:
    /// `giveUp` answers the question with nothing.
    std::uint64_t add(std::function<void()> giveUp)
    {
        m_open.emplace(++m_last, std::move(giveUp));
        return m_last;
    }

    /// Whether the question was still open; it is not afterwards.
    bool take(std::uint64_t question) { return m_open.erase(question) > 0; }

    /// The engine answers a question only once the renderer has run it, which one that hangs never does.
    void giveUpAll()
    {
        for (auto& [question, giveUp] : std::exchange(m_open, {}))
            giveUp();
    }

private:
    std::uint64_t m_last = 0;
    std::map<std::uint64_t, std::function<void()>> m_open;
};

HiddenPage::HiddenPage(QWebEngineProfile& profile)
    : QWebEnginePage(&profile), m_questions(std::make_shared<Questions>())
{
    setAudioMuted(true);
    setUrlRequestInterceptor(&m_injector);
    connect(this, &QWebEnginePage::proxyAuthenticationRequired, this, logInToApplicationProxy);
    connect(this, &QWebEnginePage::loadingChanged, this, &HiddenPage::onLoadingChanged);
    connect(this, &QWebEnginePage::renderProcessTerminated, this, &HiddenPage::spoil);

    // A view that was never shown fires no scroll events, so its lists would never load more.
    m_view.setAttribute(Qt::WA_DontShowOnScreen);
    m_view.setAttribute(Qt::WA_QuitOnClose, false);
    m_view.setPage(this);
    m_view.resize(viewSize);
    m_view.show();
}

HiddenPage::~HiddenPage()
{
    // The engine still signals, and answers what is under way, while its part of the page goes.
    disconnect(this, nullptr, this, nullptr);
    m_questions->giveUpAll();
}

HiddenPage::LoadNumber HiddenPage::open(std::shared_ptr<BrowserClient> owner, const QUrl& address, Callback callback)
{
    const LoadNumber load = beginLoad(std::move(owner), std::move(callback));
    ++m_opened;
    m_address = address;
    switch (m_state) {
    case State::Empty:
        startLoad();
        break;
    case State::InUse:
        startEmptying();
        break;
    case State::Emptying:
        // The load starts once the empty document is there.
        break;
    case State::Spoilt:
        report(LoadResult::Failed);
        break;
    }
    return load;
}

void HiddenPage::close()
{
    beginLoad(nullptr, nullptr);
    if (m_state == State::InUse)
        startEmptying();
}

void HiddenPage::abandon(LoadNumber load)
{
    if (load == m_load)
        m_state = State::Spoilt;
}

void HiddenPage::ask(const QString& script, std::function<void(const QVariant&)> answer)
{
    if (m_state == State::Emptying)
        return answer({});
    runJavaScript(script, forThisLoad(std::move(answer)));
}

void HiddenPage::readHtml(std::function<void(const QString&)> answer)
{
    if (m_state == State::Emptying)
        return answer({});
    toHtml(forThisLoad(std::move(answer)));
}

template <typename Value>
std::function<void(const Value&)> HiddenPage::forThisLoad(std::function<void(const Value&)> answer)
{
    auto held = std::make_shared<std::function<void(const Value&)>>(std::move(answer));
    const std::uint64_t question = m_questions->add([held] { (*held)(Value()); });
    return [questions = m_questions, question, held](const Value& value) {
        if (questions->take(question))
            (*held)(value);
    };
}

HiddenPage::LoadNumber HiddenPage::beginLoad(std::shared_ptr<BrowserClient> owner, Callback callback)
{
    // The last load's callback is dropped, and with it whatever waits for its answer.
    m_callback = std::move(callback);
    m_questions->giveUpAll();
    m_owner = std::move(owner);
    m_injector.reset();
    return ++m_load;
}

void HiddenPage::startLoad()
{
    m_state = State::InUse;
    load(m_address);
}

void HiddenPage::startEmptying()
{
    m_state = State::Emptying;
    m_emptyingAttempt = 0;
    empty();
}

void HiddenPage::empty()
{
    ++m_emptyingAttempt;
    // A load that the document began by itself would otherwise stop the empty one.
    triggerAction(QWebEnginePage::Stop);
    load(emptyDocument);
}

void HiddenPage::spoil()
{
    m_state = State::Spoilt;
    report(LoadResult::Failed);
}

void HiddenPage::report(LoadResult result) const
{
    if (m_callback)
        m_callback(result);
}

void HiddenPage::onLoadingChanged(const QWebEngineLoadingInfo& load)
{
    if (load.status() == QWebEngineLoadingInfo::LoadStartedStatus)
        return;
    if (m_state == State::Emptying)
        onEmptied(load);
    else if (m_state == State::InUse)
        onLoaded(load);
}

void HiddenPage::onEmptied(const QWebEngineLoadingInfo& load)
{
    // The loads that the empty one stops end too.
    if (load.url() != emptyDocument)
        return;
    if (load.status() != QWebEngineLoadingInfo::LoadSucceededStatus)
        return m_emptyingAttempt < emptyingAttempts ? empty() : spoil();
    history()->clear();
    m_state = State::Empty;
    // A page that belongs to somebody has a load waiting.
    if (m_owner)
        startLoad();
}

void HiddenPage::onLoaded(const QWebEngineLoadingInfo& load)
{
    if (load.status() == QWebEngineLoadingInfo::LoadSucceededStatus)
        return report(normalized(url()) == normalized(m_address) ? LoadResult::Loaded : LoadResult::Redirected);
    m_state = State::Spoilt;
    report(saysNothingIsThere(load) ? LoadResult::NotFound : LoadResult::Failed);
}

void HiddenPage::Injector::interceptRequest(QWebEngineUrlRequestInfo& request)
{
    // While the document itself is being requested there is nothing to run a script in.
    if (m_injected || m_page.m_state != State::InUse || !m_page.m_owner ||
        request.resourceType() == QWebEngineUrlRequestInfo::ResourceTypeMainFrame)
        return;

    const auto scripts = m_page.m_owner->scriptsForRequest(request.requestMethod().toStdString(),
                                                           request.requestUrl().toEncoded().toStdString());
    m_injected = !scripts.empty();
    for (const std::string& script : scripts)
        m_page.runJavaScript(QString::fromStdString(script));
}

} // namespace corvane::webengine
