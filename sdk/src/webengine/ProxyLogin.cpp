#include <corvane/webengine/ProxyLogin.h>

#include <QAuthenticator>
#include <QNetworkProxy>
#include <QUrl>

namespace corvane::webengine {
namespace {

QString canonicalHost(const QString& host)
{
    QUrl url;
    url.setHost(host);
    return url.host();
}

} // namespace

void logInToApplicationProxy(const QUrl&, QAuthenticator* authenticator, const QString& proxyHost)
{
    const QNetworkProxy proxy = QNetworkProxy::applicationProxy();
    if (proxy.user().isEmpty() || canonicalHost(proxyHost) != canonicalHost(proxy.hostName())) {
        *authenticator = QAuthenticator(); // Cancels the request.
        return;
    }
    authenticator->setUser(proxy.user());
    authenticator->setPassword(proxy.password());
}

} // namespace corvane::webengine
