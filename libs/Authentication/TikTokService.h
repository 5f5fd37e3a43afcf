#pragma once

#include <Authentication/AuthService.h>
#include <corvane/webengine/CookiesStorer.h>

#include <memory>

namespace Authentication {

/// Signs in on the service's own login page: collects the authorisation cookies of the service's domain, has the page
/// reloaded when the service drops the connection, and reports the user signed in once the session cookie is there
/// and the home feed has loaded. GUI thread only.
class TikTokService : public AuthService
{
    Q_OBJECT

public:
    /// How often a dropped connection is answered by a reload.
    static constexpr unsigned maxReloads = 3;

    TikTokService(QWebEngineProfile* profile, const QString& userAgent);
    ~TikTokService() override;

    /// Connects the profile's cookie store, queued and once.
    void connectCookieStore();
    /// The cookies collected so far. Afterwards nothing more is collected.
    std::unique_ptr<corvane::webengine::CookiesStorer> takeCookiesStorer() { return std::move(m_cookiesStorer); }

    QString userAgent() const override { return m_userAgent; }
    QUrl loginUrl() const override;
    bool acceptNavigationRequest(const QUrl& url, QWebEnginePage::NavigationType type, bool isMainFrame) override;
    /// A page of the service's domain or one of its subdomains, over HTTPS.
    bool isSignInPage(const QUrl& url) const override;

    /// Whether `url` is the home feed, or a page below it.
    static bool isHomeFeed(const QUrl& url);
    /// Whether the cookie belongs to the service's domain or one of its subdomains.
    static bool isServiceCookie(const QNetworkCookie& cookie);

private slots:
    void handleCookieAdded(const QNetworkCookie& cookie) override;
    void handleCookieRemoved(const QNetworkCookie& cookie) override;
    void onLoadFinished(bool ok) override;
    void onUrlChanged(const QUrl& url) override;

private:
    std::unique_ptr<corvane::webengine::CookiesStorer> m_cookiesStorer;
    const QString m_userAgent;
    QUrl m_currentUrl;
    bool m_sessionIdSeen = false;
    unsigned m_reloadsLeft = maxReloads;
};

} // namespace Authentication
