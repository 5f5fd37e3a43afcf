#pragma once

// Complete, for the connection to the page's signal.
#include <QAuthenticator>

class QString;
class QUrl;

namespace corvane::webengine {

/// Answers a page's `proxyAuthenticationRequired` with the login of the application proxy. The engine logs in by
/// itself only if the proxy's host is spelled exactly as the engine would spell it, so every page that may meet a
/// proxy with a password connects this. A challenge from any other proxy is cancelled. Called on the GUI thread.
void logInToApplicationProxy(const QUrl& requestUrl, QAuthenticator* authenticator, const QString& proxyHost);

} // namespace corvane::webengine
