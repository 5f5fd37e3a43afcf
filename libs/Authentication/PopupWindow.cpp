#include <Authentication/PopupWindow.h>

#include <Authentication/AuthService.h>
#include <Authentication/PageWindow.h>
#include <corvane/webengine/OffDisplay.h>
#include <corvane/webengine/ProxyLogin.h>

#include <QLabel>
#include <QVBoxLayout>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineView>

namespace Authentication {
namespace {

constexpr int labelHeight = 35;
constexpr int margin = 8;

} // namespace

PopupWindow::PopupWindow(QWebEngineProfile* profile, QSharedPointer<AuthService> service)
    : m_label(new QLabel(this)), m_view(new QWebEngineView(this)), m_service(std::move(service))
{
    setMinimumSize(400, 400);
    resize(480, 660);
    setWindowModality(Qt::ApplicationModal);
    m_label->setFixedHeight(labelHeight);
    m_label->setContentsMargins(margin, margin, margin, margin);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_label);
    layout->addWidget(m_view);
    PageWindow::prepare(*this, *m_label);
    corvane::webengine::keepEngineSurface(*this);
    m_view->setPage(new QWebEnginePage(profile, m_view));
    connect(m_view->page(), &QWebEnginePage::proxyAuthenticationRequired, this,
            corvane::webengine::logInToApplicationProxy);
    connect(m_view, &QWebEngineView::titleChanged, this, &QWidget::setWindowTitle);
    connect(m_view, &QWebEngineView::urlChanged, this, &PopupWindow::handleUrlChanged);
    connect(m_view->page(), &QWebEnginePage::windowCloseRequested, this, &QWidget::close);
}

QWebEnginePage* PopupWindow::page() const
{
    return m_view->page();
}

void PopupWindow::handleUrlChanged(const QUrl& url)
{
    const QString host = url.host(QUrl::FullyDecoded);
    if (host != m_lastHost) {
        m_view->page()->profile()->setHttpUserAgent(m_service->userAgentForUrl(url.toString()));
        m_lastHost = host;
    }
    m_label->setText(url.toDisplayString());
}

} // namespace Authentication
