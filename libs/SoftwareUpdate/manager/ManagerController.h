#pragma once

#include <SoftwareUpdate/appcast/Patch.h>
#include <SoftwareUpdate/manager/Manager.h>

#include <QObject>
#include <QPointer>
#include <QSharedPointer>
#include <QTimer>

#include <chrono>
#include <memory>

namespace SoftwareUpdate {

class DownloadView;
class UpdateView;

/// The update manager's face on the desktop: it asks for silent checks soon after the start and then every
/// three hours, shows the manager's offers, progress and failures in the update windows and hands the
/// user's answers back. At most one update window and one progress window exist at a time.
class ManagerController : public QObject
{
    Q_OBJECT

public:
    ManagerController(QSharedPointer<Manager> manager, const QString& homePageUrl, const QString& troubleshootingUrl,
                      QObject* parent = nullptr, std::chrono::milliseconds firstCheck = std::chrono::seconds(10),
                      std::chrono::milliseconds checkInterval = std::chrono::hours(3));
    ~ManagerController() override;

    UpdateView* updateView() const;
    DownloadView* downloadView() const;

protected:
    virtual QString manualUpdateMessage() const;

protected slots:
    void managerCheckStarted();
    void managerUpdateNotAvailable();
    void managerUpdatesNotOffered();
    void managerUpdateAvailable(const SoftwareUpdate::Patch& patch);
    void managerUpdateFailed(SoftwareUpdate::Manager::Error error, const QString& description);
    void managerDownloadProgress(qlonglong received, qlonglong total);
    void managerDownloadCompleted();
    void managerExtractProgress(int completeness);
    void managerExtractCompleted();
    void viewSkipSelected();
    void viewLaterSelected();
    void viewDownloadSelected(bool manual, const QString& manualUrl);
    void viewInstallSelected();
    void viewCancelSelected();
    void timerTimeout();

private:
    DownloadView* replaceDownloadView();
    void deleteDownloadView();
    void deleteUpdateView();

    const QString m_troubleshootingUrl;
    QSharedPointer<Manager> m_manager;
    const QString m_homePageUrl;
    QPointer<UpdateView> m_updateView;
    QPointer<DownloadView> m_downloadView;
    QTimer m_checkTimer;
};

} // namespace SoftwareUpdate
