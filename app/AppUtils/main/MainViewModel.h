#pragma once

#include <AppUtils/MetaTypeInit.h>
#include <AppUtils/main/MainServices.h>
#include <Feedback/messages/Message.h>
#include <Gui/model/About.h>
#include <SoftwareUpdate/manager/Manager.h>

namespace AppUtils::Qml {

class ApplicationDatabase;

/// What the main window of any of the maker's applications shows and reacts to. GUI thread only.
class MainViewModel : public QObject
{
    Q_OBJECT
    Q_PROPERTY(Gui::About about READ about CONSTANT)
    Q_PROPERTY(bool checkUpdatesAvailable READ checkUpdatesAvailable NOTIFY checkUpdatesAvailableChanged)
    Q_PROPERTY(SoftwareUpdate::Manager* softwareUpdateManager READ softwareUpdateManager CONSTANT)

public:
    /// `stage`, such as "beta", follows the version in `about`. It may be empty.
    MainViewModel(MainServices services, const QString& stage);
    ~MainViewModel() override;

    Gui::About about() const { return {m_company, m_stage}; }
    /// False while a check, a download or an install is under way, and without an update manager.
    bool checkUpdatesAvailable() const;
    SoftwareUpdate::Manager* softwareUpdateManager() const { return m_services.updateManager.data(); }

    /// The check that the user asks for: its answer shows, whatever it is.
    Q_INVOKABLE void checkUpdates();

    /// Whether the main window stays hidden at the start, as a program in the tray does.
    virtual bool startsHidden() const { return false; }

    /// "app.db" becomes "app_<version>_<today>.db", with "_<index>" after the date for an index above 0.
    static QString backupFileName(const QString& path, int index);

signals:
    /// The window should draw the user's attention.
    void alertTriggered();
    void checkUpdatesAvailableChanged();

public slots:
    /// The program was started again with the arguments in `message`. Brings the main window forward.
    void receiveAlert(const QString& message);

protected:
    const QSharedPointer<SoftwareUpdate::Manager>& updateManager() const { return m_services.updateManager; }
    const std::shared_ptr<corvane::http::HttpRequestsPool>& requestsPool() const { return m_services.requestsPool; }

    /// While it is empty, `about` names the organisation.
    void setCompany(const QString& company) { m_company = company; }

    QString appDatabasePath() const { return m_appDatabasePath; }
    /// Takes effect at the next load.
    void setAppDatabasePath(const QString& path) { m_appDatabasePath = path; }

    /// Closes the database and moves its files aside under the first free backup name.
    virtual bool backupAppDatabase();
    virtual void createAppDb() = 0;
    virtual void releaseAppDatabase() = 0;
    /// Null until the database has been opened.
    virtual std::shared_ptr<ApplicationDatabase> appDatabase() const = 0;

protected slots:
    /// Hooks that do nothing here: for the arguments of another start, and for a message of the maker's feed.
    virtual void processAlert(const QString& message);
    virtual void onMessageReceived(const Feedback::Message& message);

private:
    void connectServices();
    /// Offers the update that is ready to install as a notification that stays.
    void sendInstallUpdateMessage(const QString& title, const QString& description, const QString& actionTitle);

    MainServices m_services;
    QString m_company;
    const QString m_stage;
    QString m_appDatabasePath;
};

} // namespace AppUtils::Qml
