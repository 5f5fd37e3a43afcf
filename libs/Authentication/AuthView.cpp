/*
 * Shows a service's sign-in or sign-out page in a dialog. The constructor builds the widgets and
 * the page and connects them; `logIn` or `logOut` then starts the load. Control runs both ways
 * through the shared service: its signals accept the dialog or reload the page, while the dialog
 * passes on new addresses and finished loads. The invisible windows are the same dialog, but end
 * at the first finished load or sign-in, whichever comes first.
 */
#include <Authentication/AuthView.h>

#include <Authentication/AuthService.h>
#include <Authentication/AuthWebPage.h>
#include <Authentication/PageWindow.h>
#include <Base/log/Log.h>
#include <corvane/webengine/OffDisplay.h>

#include <QApplication>
#include <QLabel>
#include <QVBoxLayout>
#include <QWebEngineProfile>
#include <QWebEngineView>

namespace Authentication {
namespace {

constexpr int headerMargin = 8;

} // namespace

// `m_service` is declared before `m_userAgent`, so it is already set when the user agent is read
// from it. The parameter has been moved from by then.
AuthView::AuthView(QSharedPointer<AuthService> service, QWidget* parent)
    : QDialog(parent), m_service(std::move(service)), m_userAgent(m_service->userAgent())
{
    connect(m_service.data(), &AuthService::loggedInChanged, this, &QDialog::accept);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    buildForm();
    corvane::webengine::keepEngineSurface(*this);
    m_page = std::make_unique<AuthWebPage>(m_service);
    if (QWebEngineUrlRequestInterceptor* interceptor = m_service->urlRequestInterceptor())
        m_page->setUrlRequestInterceptor(interceptor);
    // Brings the profile in step with `m_userAgent`. `updateUserAgent` compares with that member
    // alone, so an agent missing here would not be set later while it stays the same.
    if (m_page->profile())
        m_page->profile()->setHttpUserAgent(m_userAgent);
    m_webView->setPage(m_page.get());
    // Queued, like the connections below, so that the slots run from the event loop and not in the
    // middle of a call from the service or the web engine.
    connect(m_service.data(), &AuthService::requestReload, this, &AuthView::reload, Qt::QueuedConnection);
    connect(m_webView, &QWebEngineView::urlChanged, this, &AuthView::handleUrlChanged, Qt::QueuedConnection);
    connect(m_webView, &QWebEngineView::loadFinished, this, &AuthView::onLoadFinished, Qt::QueuedConnection);
    connect(m_page.get(), &QWebEnginePage::renderProcessTerminated, this, &AuthView::onRendererEnded,
            Qt::QueuedConnection);
    connect(this, &QDialog::accepted, m_service.data(), &AuthService::accepted, Qt::QueuedConnection);
}

AuthView::~AuthView()
{
    // Cut off first, so that nothing the service or the view emits during the teardown reaches a
    // half-destroyed window.
    m_service->disconnect(this);
    m_webView->disconnect(this);
    // The page must go before the view that shows it.
    m_webView->setPage(nullptr);
    m_page.reset();
}

void AuthView::logIn()
{
    load(m_service->loginUrl(), "Logging in at %1");
}

void AuthView::logOut()
{
    load(m_service->logoutUrl(), "Logging out at %1");
}

// The caller does not own the result: it is deleted when it closes, which `accept` brings about.
AuthView* AuthView::createInvisible(QSharedPointer<AuthService> service)
{
    auto* view = new AuthView(service, QApplication::activeWindow());
    // The dialog counts as shown, though nothing appears on the screen.
    view->setAttribute(Qt::WA_DontShowOnScreen);
    view->setAttribute(Qt::WA_DeleteOnClose);
    // Undoes the modality set in `buildForm`. A modal window that nobody can see would block the
    // input to the rest of the program.
    view->setWindowModality(Qt::NonModal);
    view->setModal(false);
    connect(service.data(), &AuthService::loggedInChanged, view, &AuthView::onInvisibleLoadFinished);
    // The slot takes no argument, so a failed load ends the window just as a successful one does,
    // and it does not linger unseen.
    connect(view->m_webView, &QWebEngineView::loadFinished, view, &AuthView::onInvisibleLoadFinished);
    Base::Log::info("AuthView::logIn", "Creating invisible window");
    return view;
}

void AuthView::logInInvisibly(QSharedPointer<AuthService> service)
{
    AuthView* view = createInvisible(std::move(service));
    view->logIn();
    corvane::webengine::showOffDisplay(*view);
}

void AuthView::logOutInvisibly(QSharedPointer<AuthService> service)
{
    AuthView* view = createInvisible(std::move(service));
    view->logOut();
    corvane::webengine::showOffDisplay(*view);
}

void AuthView::reload()
{
    Base::Log::info("AuthView::reload", "Requested");
    m_webView->reload();
}

void AuthView::handleUrlChanged(const QUrl& url)
{
    m_status->setText(url.toString());
    // An empty address would get the service's default agent and could switch the profile although
    // no page asked for it.
    if (!url.isEmpty())
        updateUserAgent(url.toString());
    m_service->onUrlChanged(url);
}

void AuthView::onInvisibleLoadFinished()
{
    // Both signals lead here and may follow each other, so both are disconnected before the window
    // is accepted.
    disconnect(m_service.data(), &AuthService::loggedInChanged, this, &AuthView::onInvisibleLoadFinished);
    disconnect(m_webView, &QWebEngineView::loadFinished, this, &AuthView::onInvisibleLoadFinished);
    Base::Log::info("AuthView::logIn",
                    QString("Accepting the invisible window. Logins status - %1").arg(m_service->isLoggedIn() ? 1 : 0));
    // The window is deleted later, from the event loop, so `m_service` can still be used below.
    accept();
    m_service->onInvisibleLoadFinished();
}

void AuthView::onLoadFinished(bool ok)
{
    m_service->onLoadFinished(ok);
}

void AuthView::onRendererEnded()
{
    // Counts over the whole life of the window and is not reset by a good load. With
    // `rendererRestarts` at 3, the first three ends reload the page and the fourth shows the
    // message.
    if (++m_rendererEnds > rendererRestarts) {
        Base::Log::error("AuthView", "The renderer of the sign-in page has ended again: the page stays blank");
        m_status->setText(tr("The sign-in page has stopped working. Close this window and sign in again."));
        return;
    }
    Base::Log::warning("AuthView", "The renderer of the sign-in page has ended: loading the page again");
    reload();
}

void AuthView::buildForm()
{
    if (objectName().isEmpty())
        setObjectName("AuthView");
    setWindowModality(Qt::ApplicationModal);
    resize(480, 658);
    setMinimumSize(400, 400);
    // Resized by its frame: a grip of its own would stand on the accessibility bus as an object of no known role.
    setModal(true);
    setWindowTitle(tr("Authorization"));

    auto* layout = new QVBoxLayout(this);
    layout->setObjectName("verticalLayout");
    layout->setSpacing(0);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* header = new QWidget(this);
    header->setObjectName("header");
    auto* headerLayout = new QVBoxLayout(header);
    headerLayout->setObjectName("verticalLayout_2");
    headerLayout->setContentsMargins(headerMargin, headerMargin, headerMargin, headerMargin);
    // The text stands until the first change of address replaces it.
    m_status = new QLabel("Url", header);
    m_status->setObjectName("status");
    headerLayout->addWidget(m_status);
    m_webView = new QWebEngineView(this);
    m_webView->setObjectName("webView");
    PageWindow::prepare(*this, *m_status);
    layout->addWidget(header);
    // The stretch gives the page all the height that the header does not need.
    layout->addWidget(m_webView, 1);
}

void AuthView::load(const QUrl& url, const char* logText)
{
    Base::Log::info("AuthView::logIn", QString(logText).arg(url.toString()));
    // Set before the load, so that the very first request carries the right agent.
    updateUserAgent(url.toString());
    m_webView->load(url);
}

void AuthView::updateUserAgent(const QString& url)
{
    const QString agent = m_service->userAgentForUrl(url);
    if (agent == m_userAgent)
        return;
    m_userAgent = agent;
    // The agent belongs to the profile, so pop-ups opened on the same profile send the new one
    // too.
    if (QWebEngineProfile* profile = m_page->profile())
        profile->setHttpUserAgent(agent);
}

} // namespace Authentication
