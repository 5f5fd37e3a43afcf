/*
 * Decides where the windows and links that a sign-in page asks for may open. After each successful
 * load of a sign-in page, the hosts it links to are collected; a later request for a dialog is
 * checked against them. An allowed dialog becomes a pop-up on the same profile and service, other
 * clicked requests go to the browser, and those without a click are dropped.
 */
#include <Authentication/AuthWebPage.h>

#include <Authentication/AuthService.h>
#include <Authentication/PopupWindow.h>
#include <Base/log/Log.h>
#include <Feedback/links/OpenLink.h>
#include <corvane/webengine/ProxyLogin.h>

#include <QPointer>
#include <QWebEngineNewWindowRequest>
#include <QWebEngineScript>
#include <QWebEngineSettings>

namespace Authentication {

namespace {

constexpr char place[] = "AuthWebPage";
/// Runs apart from the page's own scripts, which cannot change what it sees.
constexpr char linkedAddresses[] = "Array.from(document.querySelectorAll('a[href]'), link => link.href)";

} // namespace

// The base class is initialised before the members, so `service` is still intact when its profile
// is read.
AuthWebPage::AuthWebPage(QSharedPointer<AuthService> service, QObject* parent)
    : QWebEnginePage(service->profile(), parent), m_service(std::move(service))
{
    // Without a click, the engine itself refuses a pop-up.
    settings()->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, false);
    connect(this, &QWebEnginePage::proxyAuthenticationRequired, this, corvane::webengine::logInToApplicationProxy);
    connect(this, &QWebEnginePage::newWindowRequested, this, &AuthWebPage::onNewWindowRequested);
    connect(this, &QWebEnginePage::loadFinished, this, &AuthWebPage::collectLinkedHosts);
}

void AuthWebPage::onNewWindowRequested(QWebEngineNewWindowRequest& request)
{
    const QUrl url = request.requestedUrl();
    if (!request.isUserInitiated()) {
        Base::Log::warning(place, "refused a pop-up that no click asked for: " + url.toString());
        // A request that is not opened in any page comes to nothing, so returning is enough to
        // refuse it.
        return;
    }
    // Both conditions count: a new tab goes to the browser even if its address would be allowed as
    // a pop-up.
    if (request.destination() != QWebEngineNewWindowRequest::InNewDialog || !isPopupAllowed(url)) {
        Base::Log::info(place, "opening in the browser: " + url.toString());
        Feedback::openLink(url.toString());
        return;
    }
    // Has no parent and deletes itself when closed.
    auto* popup = new PopupWindow(profile(), m_service);
    popup->setAttribute(Qt::WA_DeleteOnClose);
    request.openIn(popup->page());
    popup->show();
}

void AuthWebPage::collectLinkedHosts(bool ok)
{
    if (!ok || !m_service->isSignInPage(url()))
        return;
    // The answer comes later, perhaps after the page has been destroyed, hence the guarded pointer
    // in the callback.
    runJavaScript(linkedAddresses, QWebEngineScript::ApplicationWorld,
                  [page = QPointer<AuthWebPage>(this)](const QVariant& addresses) {
                      if (!page)
                          return;
                      for (const QVariant& address : addresses.toList()) {
                          const QUrl link(address.toString());
                          // The script gives full addresses, so a link to "/help" adds the page's
                          // own host. Links such as "mailto:" are left out. Hosts add up over the
                          // pages visited.
                          if (link.scheme() == "https" && !link.host().isEmpty())
                              page->m_linkedHosts.insert(link.host().toLower());
                      }
                  });
}

bool AuthWebPage::isPopupAllowed(const QUrl& url) const
{
    // The whole host must match: a link to one host does not allow its subdomains.
    return m_service->isSignInPage(url) || (url.scheme() == "https" && m_linkedHosts.contains(url.host().toLower()));
}

void AuthWebPage::javaScriptConsoleMessage(JavaScriptConsoleMessageLevel, const QString& message, int lineNumber,
                                           const QString& sourceID)
{
    Base::Log::trace("js", QString("%1: %2 (%3, %4)").arg(place, message, sourceID).arg(lineNumber));
}

bool AuthWebPage::acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame)
{
    // Redirects and submitted forms are steps of signing in, so the service is asked about clicked
    // links alone.
    if (type != NavigationTypeLinkClicked)
        return true;
    return m_service->acceptNavigationRequest(url, type, isMainFrame);
}

} // namespace Authentication
