#pragma once

#include <QSet>
#include <QSharedPointer>
#include <QWebEnginePage>

class QWebEngineNewWindowRequest;

namespace Authentication {

class AuthService;

/// The sign-in window's page: the service decides on clicked links. A pop-up opens only on the user's click,
/// only as a dialog and only for the service's sign-in pages and the hosts that a sign-in page links to (the
/// identity providers it offers); any other page that the user asked for opens in the browser, and one
/// that nobody asked for not at all.
class AuthWebPage : public QWebEnginePage
{
public:
    explicit AuthWebPage(QSharedPointer<AuthService> service, QObject* parent = nullptr);

protected:
    void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel level, const QString& message, int lineNumber,
                                  const QString& sourceID) override;
    bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) override;

private:
    void onNewWindowRequested(QWebEngineNewWindowRequest& request);
    /// Learns the hosts that a sign-in page links to, once it has loaded.
    void collectLinkedHosts(bool ok);
    bool isPopupAllowed(const QUrl& url) const;

    const QSharedPointer<AuthService> m_service;
    QSet<QString> m_linkedHosts;
};

} // namespace Authentication
