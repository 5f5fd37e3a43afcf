/*
 * Picks the user agent for an address, and gives the optional notifications empty bodies so that a
 * service overrides just those it needs.
 */
#include <Authentication/AuthService.h>

#include <QRegularExpression>
#include <QWebEngineProfile>

namespace Authentication {

AuthService::AuthService(QWebEngineProfile* profile) : m_profile(profile)
{
    qRegisterMetaType<QNetworkCookie>();
}

QString AuthService::userAgentForUrl(const QString& url) const
{
    if (url.isEmpty())
        return userAgent();
    // A pattern may match anywhere in `url`, so a broad one hides those after it.
    for (const auto& [pattern, agent] : m_userAgentsByUrl)
        if (QRegularExpression(pattern).match(url).hasMatch())
            return agent;
    return userAgent();
}

void AuthService::onUrlChanged(const QUrl&) {}

void AuthService::handleCookieRemoved(const QNetworkCookie&) {}

void AuthService::onLoadFinished(bool) {}

} // namespace Authentication
