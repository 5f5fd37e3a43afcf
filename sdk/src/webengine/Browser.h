#pragma once

#include <QList>
#include <QNetworkCookie>
#include <QNetworkProxy>
#include <QString>

#include <memory>

class QWebEngineProfile;

namespace corvane::webengine {

class BrowserClient;
class HiddenPage;

/// What is behind a WebEngineView: a profile and at most one page. For the GUI thread only.
class Browser
{
public:
    Browser();
    ~Browser();

    /// Closes the present page, whoever owns it.
    HiddenPage& newPage(std::shared_ptr<BrowserClient> owner);
    /// Null unless there is a page and it is the client's.
    HiddenPage* pageOf(const BrowserClient& client) const;
    void closePageOf(const BrowserClient& client);

    void setUserAgent(const QString& userAgent);
    void setCookie(const QNetworkCookie& cookie);
    void deleteCookie(const QNetworkCookie& cookie);
    void clear();

    /// Reports the present cookies, and from now on each new one, to this client and no other.
    void reportCookiesTo(std::shared_ptr<BrowserClient> client);

private:
    void renewProfile();
    void giveToEngine(QNetworkCookie cookie);
    void remember(const QNetworkCookie& cookie);
    void forget(const QNetworkCookie& cookie);
    void report(const QNetworkCookie& cookie) const;

    QString m_userAgent;
    /// The application proxy at the time the profile was made.
    QNetworkProxy m_proxy;
    /// A copy of the profile's cookies, which the engine will not list.
    QList<QNetworkCookie> m_cookies;
    std::shared_ptr<BrowserClient> m_cookieClient;
    std::unique_ptr<QWebEngineProfile> m_profile;
    std::unique_ptr<HiddenPage> m_page;
};

} // namespace corvane::webengine
