#pragma once

#include <SoftwareUpdate/install/Installer.h>

#include <QObject>
#include <QPointer>
#include <QSharedPointer>

#include <memory>

namespace SoftwareUpdate {

class DownloadView;

/// The update-install run's face: the "Installing..." window while the copy runs, and a box that points to
/// the manual download when it fails.
class InstallerController : public QObject
{
    Q_OBJECT

public:
    InstallerController(QSharedPointer<Installer> installer, const QString& homePageUrl,
                        const QString& troubleshootingUrl, QObject* parent = nullptr);
    ~InstallerController() override;

    DownloadView* downloadView() const;

protected:
    virtual QString manualUpdateMessage() const;

protected slots:
    void installerStarted();
    void installerCompleted();
    void installerFailed(SoftwareUpdate::Installer::Error error);

private:
    void deleteDownloadView();

    const QString m_troubleshootingUrl;
    const QSharedPointer<Installer> m_installer;
    const QString m_homePageUrl;
    QPointer<DownloadView> m_downloadView;
};

} // namespace SoftwareUpdate
