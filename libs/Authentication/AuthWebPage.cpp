#include <Authentication/AuthWebPage.h>

#include <Authentication/AuthService.h>
#include <Authentication/PopupWindow.h>
#include <Base/log/Log.h>
#include <corvane/webengine/ProxyLogin.h>

namespace Authentication {

AuthWebPage::AuthWebPage(QSharedPointer<AuthService> service, QObject* parent)
    : QWebEnginePage(service->profile(), parent), m_service(std::move(service))
{
    connect(this, &QWebEnginePage::proxyAuthenticationRequired, this, corvane::webengine::logInToApplicationProxy);
}

QWebEnginePage* AuthWebPage::createWindow(WebWindowType type)
{
    if (type != WebDialog)
        return nullptr;
    auto* popup = new PopupWindow(profile(), m_service);
    popup->setAttribute(Qt::WA_DeleteOnClose);
    popup->show();
    return popup->page();
}

void AuthWebPage::javaScriptConsoleMessage(JavaScriptConsoleMessageLevel, const QString& message, int lineNumber,
                                           const QString& sourceID)
{
    Base::Log::trace("js", QString("%1: %2 (%3, %4)").arg("AuthWebPage", message, sourceID).arg(lineNumber));
}

bool AuthWebPage::acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame)
{
    if (type != NavigationTypeLinkClicked)
        return true;
    return m_service->acceptNavigationRequest(url, type, isMainFrame);
}

} // namespace Authentication
