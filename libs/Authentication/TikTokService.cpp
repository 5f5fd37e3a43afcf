#include <Authentication/TikTokService.h>

#include <Feedback/analytics/Analytics.h>
#include <corvane/Addresses.h>
#include <corvane/webengine/CookieUtils.h>

#include <QWebEngineCookieStore>
#include <QWebEngineProfile>

namespace Authentication {
namespace {

namespace addresses = corvane::addresses;

/// The service sets it when it drops a connection that looks automated; a reload lets the user go on.
constexpr char connectionDroppedCookie[] = "bm_sz";
constexpr char homeFeedPath[] = "/foryou";

std::optional<corvane::webengine::Cookie> converted(const QNetworkCookie& cookie)
{
    corvane::webengine::Cookie result;
    if (!corvane::webengine::utils::parse(cookie, result))
        return std::nullopt;
    return result;
}

bool isServiceDomain(const QString& domain)
{
    const QString service = addresses::serviceDomain;
    return domain == service || domain.endsWith('.' + service);
}

} // namespace

TikTokService::TikTokService(QWebEngineProfile* profile, const QString& userAgent)
    : AuthService(profile),
      m_cookiesStorer(std::make_unique<corvane::webengine::CookiesStorer>()),
      m_userAgent(userAgent)
{}

TikTokService::~TikTokService()
{
    if (QWebEngineProfile* webProfile = profile())
        webProfile->cookieStore()->disconnect(this);
}

void TikTokService::connectCookieStore()
{
    QWebEngineProfile* webProfile = profile();
    if (!webProfile)
        return;
    const auto type = static_cast<Qt::ConnectionType>(Qt::QueuedConnection | Qt::UniqueConnection);
    connect(webProfile->cookieStore(), &QWebEngineCookieStore::cookieAdded, this, &TikTokService::handleCookieAdded,
            type);
    connect(webProfile->cookieStore(), &QWebEngineCookieStore::cookieRemoved, this, &TikTokService::handleCookieRemoved,
            type);
}

QUrl TikTokService::loginUrl() const
{
    return QUrl(QString("https://%1/login").arg(addresses::serviceWebHost));
}

bool TikTokService::acceptNavigationRequest(const QUrl&, QWebEnginePage::NavigationType, bool)
{
    return true;
}

bool TikTokService::isHomeFeed(const QUrl& url)
{
    return url.scheme() == "https" && url.host() == addresses::serviceWebHost &&
           (url.path() == homeFeedPath || url.path().startsWith(QString(homeFeedPath) + '/'));
}

bool TikTokService::isServiceCookie(const QNetworkCookie& cookie)
{
    // Only the service and its subdomains may hand us a session; a look-alike domain may not.
    QString domain = cookie.domain().toLower();
    if (domain.startsWith('.'))
        domain.remove(0, 1);
    return isServiceDomain(domain);
}

bool TikTokService::isSignInPage(const QUrl& url) const
{
    return url.scheme() == "https" && isServiceDomain(url.host().toLower());
}

void TikTokService::handleCookieAdded(const QNetworkCookie& cookie)
{
    if (!isServiceCookie(cookie))
        return;
    if (cookie.name() == connectionDroppedCookie && m_reloadsLeft > 0) {
        --m_reloadsLeft;
        emit requestReload();
        Feedback::Analytics::addEvent("Authentication", "ConnectionDropped", QString::fromUtf8(cookie.name()));
        return;
    }
    const std::string name = cookie.name().toStdString();
    if (!m_cookiesStorer || !corvane::webengine::isAuthCookieName(name))
        return;
    if (const auto parsed = converted(cookie)) {
        if (corvane::webengine::isSessionIdCookieName(name))
            m_sessionIdSeen = true;
        m_cookiesStorer->addCookie(*parsed);
    }
}

void TikTokService::handleCookieRemoved(const QNetworkCookie& cookie)
{
    if (!m_cookiesStorer || !isServiceCookie(cookie) ||
        !corvane::webengine::isAuthCookieName(cookie.name().toStdString()))
        return;
    if (const auto parsed = converted(cookie))
        m_cookiesStorer->removeCookie(*parsed);
}

void TikTokService::onLoadFinished(bool)
{
    if (m_sessionIdSeen && isHomeFeed(m_currentUrl))
        emit loggedInChanged();
}

void TikTokService::onUrlChanged(const QUrl& url)
{
    m_currentUrl = url;
}

} // namespace Authentication
