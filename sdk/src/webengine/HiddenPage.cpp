#include "HiddenPage.h"

#include "BrowserClient.h"

#include <corvane/webengine/OffDisplay.h>
#include <corvane/webengine/ProxyLogin.h>

#include <QWebEngineLoadingInfo>

namespace corvane::webengine {

namespace {

using LoadResult = WebEngineViewWrapper::LoadResult;

constexpr QSize viewSize(1280, 800);

constexpr int httpNotFound = 404;
constexpr int httpGone = 410;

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

HiddenPage::HiddenPage(QWebEngineProfile& profile, std::shared_ptr<BrowserClient> owner)
    : QWebEnginePage(&profile), m_owner(std::move(owner))
{
    setAudioMuted(true);
    setUrlRequestInterceptor(&m_injector);
    connect(this, &QWebEnginePage::proxyAuthenticationRequired, this, logInToApplicationProxy);

    m_view.setPage(this);
    m_view.resize(viewSize);
    showOffDisplay(m_view);
}

void HiddenPage::open(const QUrl& address, const std::function<void(LoadResult)>& callback)
{
    connect(this, &QWebEnginePage::loadingChanged, this, [this, address, callback](const QWebEngineLoadingInfo& load) {
        switch (load.status()) {
        case QWebEngineLoadingInfo::LoadStartedStatus:
            return;
        case QWebEngineLoadingInfo::LoadSucceededStatus:
            return callback(normalized(url()) == normalized(address) ? LoadResult::Loaded : LoadResult::Redirected);
        case QWebEngineLoadingInfo::LoadStoppedStatus:
        case QWebEngineLoadingInfo::LoadFailedStatus:
            return callback(saysNothingIsThere(load) ? LoadResult::NotFound : LoadResult::Failed);
        }
    });
    connect(this, &QWebEnginePage::renderProcessTerminated, this, [callback] { callback(LoadResult::Failed); });
    load(address);
}

void HiddenPage::Injector::interceptRequest(QWebEngineUrlRequestInfo& request)
{
    // While the document itself is being requested there is nothing to run a script in.
    if (m_injected || request.resourceType() == QWebEngineUrlRequestInfo::ResourceTypeMainFrame)
        return;

    const auto scripts = m_page.m_owner->scriptsForRequest(request.requestMethod().toStdString(),
                                                           request.requestUrl().toEncoded().toStdString());
    m_injected = !scripts.empty();
    for (const std::string& script : scripts)
        m_page.runJavaScript(QString::fromStdString(script));
}

} // namespace corvane::webengine
