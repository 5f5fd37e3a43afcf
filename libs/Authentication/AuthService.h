#pragma once

#include <QNetworkCookie>
#include <QObject>
#include <QPointer>
#include <QUrl>
#include <QWebEnginePage>
#include <QWebEngineProfile>

#include <utility>
#include <vector>

class QWebEngineUrlRequestInterceptor;

namespace Authentication {

/// What a sign-in window needs to know of one online service: its pages, the user agent to send, which clicked links
/// may load, and when the user counts as signed in. One object serves one attempt, shared by its owner, the window
/// and the window's pop-ups. GUI thread only.
///
/// The owner connects the profile's cookie store to `handleCookieAdded` and `handleCookieRemoved`.
class AuthService : public QObject
{
    Q_OBJECT

public:
    /// The owner keeps `profile` alive; the service only watches it.
    explicit AuthService(QWebEngineProfile* profile);

    /// Null once the profile has been destroyed.
    QWebEngineProfile* profile() const { return m_profile.data(); }
    /// The user agent for a page: that of the first pattern that matches `url`, else `userAgent`.
    QString userAgentForUrl(const QString& url) const;

    /// For pages that no pattern matches. Sent as it is, even when empty.
    virtual QString userAgent() const = 0;
    virtual QUrl loginUrl() const = 0;
    /// Whether a clicked link may load inside the window. Every other navigation is accepted.
    virtual bool acceptNavigationRequest(const QUrl& url, QWebEnginePage::NavigationType type, bool isMainFrame) = 0;
    /// Whether `url` is one of the service's own sign-in pages, which may open pop-ups.
    virtual bool isSignInPage(const QUrl& url) const = 0;
    virtual bool isLoggedIn() const { return false; }
    virtual QUrl logoutUrl() const { return {}; }
    /// Installed on the sign-in page, unless null.
    virtual QWebEngineUrlRequestInterceptor* urlRequestInterceptor() const { return nullptr; }

signals:
    void requestReload();
    /// The user is signed in: the visible window accepts itself.
    void loggedInChanged();
    /// The window has been accepted.
    void accepted();
    void invisibleLoadFinished();

public slots:
    virtual void onUrlChanged(const QUrl& url);
    virtual void handleCookieAdded(const QNetworkCookie& cookie) = 0;
    virtual void handleCookieRemoved(const QNetworkCookie& cookie);
    virtual void onLoadFinished(bool ok);
    virtual void onInvisibleLoadFinished() {}

protected:
    /// Regular expressions of URLs and their user agents, in the order of priority.
    std::vector<std::pair<QString, QString>> m_userAgentsByUrl;

private:
    QPointer<QWebEngineProfile> m_profile;
};

} // namespace Authentication
