#include "InstallerController.h"

#include "view/DownloadView.h"
#include "view/UpdateFailure.h"
#include "view/UpdateView.h"

namespace SoftwareUpdate {

InstallerController::InstallerController(QSharedPointer<Installer> installer, const QString& homePageUrl,
                                         const QString& troubleshootingUrl, QObject* parent)
    : QObject(parent),
      m_troubleshootingUrl(troubleshootingUrl),
      m_installer(std::move(installer)),
      m_homePageUrl(homePageUrl)
{
    connect(m_installer.data(), &Installer::started, this, &InstallerController::installerStarted);
    connect(m_installer.data(), &Installer::completed, this, &InstallerController::installerCompleted);
    connect(m_installer.data(), &Installer::failed, this, &InstallerController::installerFailed);
}

InstallerController::~InstallerController()
{
    disconnect(m_installer.data(), nullptr, this, nullptr);
    delete m_downloadView;
}

DownloadView* InstallerController::downloadView() const
{
    return m_downloadView;
}

QString InstallerController::manualUpdateMessage() const
{
    return SoftwareUpdate::manualUpdateMessage(m_troubleshootingUrl);
}

void InstallerController::installerStarted()
{
    deleteDownloadView();
    m_downloadView = new DownloadView(true);
    m_downloadView->installStarted();
    m_downloadView->show();
}

void InstallerController::installerCompleted()
{
    deleteDownloadView();
}

void InstallerController::installerFailed(Installer::Error error)
{
    deleteDownloadView();
    if (error == Installer::CancelError)
        return;
    showUpdateFailure(manualUpdateMessage() + failureText(error, m_installer->installDirectory()).toHtmlEscaped(),
                      m_homePageUrl);
}

void InstallerController::deleteDownloadView()
{
    // Hidden at once: a window still shown refuses to close, which would hold up the quit that follows.
    if (m_downloadView) {
        m_downloadView->hide();
        m_downloadView->deleteLater();
    }
    m_downloadView = nullptr;
}

} // namespace SoftwareUpdate
