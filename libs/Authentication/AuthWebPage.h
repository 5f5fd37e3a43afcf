#pragma once

#include <QSharedPointer>
#include <QWebEnginePage>

namespace Authentication {

class AuthService;

/// The sign-in window's page: the service decides on clicked links, and only dialog pop-ups open.
class AuthWebPage : public QWebEnginePage
{
public:
    explicit AuthWebPage(QSharedPointer<AuthService> service, QObject* parent = nullptr);

protected:
    QWebEnginePage* createWindow(WebWindowType type) override;
    void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel level, const QString& message, int lineNumber,
                                  const QString& sourceID) override;
    bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) override;

private:
    const QSharedPointer<AuthService> m_service;
};

} // namespace Authentication
