#pragma once

#include <Dravelin/settings/ProxySettings.h>
#include <Dravelin/settings/SubscriptionDownloaderSettings.h>
#include <corvane/watermark/WatermarkRemoverMasks.h>

#include <QCommandLineOption>
#include <QtQml/qqmlregistration.h>

namespace corvane::webengine {
class WebEngineView;
}

namespace Dravelin::ViewModel {

/// The downloader window's settings: the output folder, the automatic update, the download notices and the proxy.
/// It owns the core, which it builds for the output folder and rebuilds when the folder or the intensity changes.
/// GUI thread only.
class Settings : public SubscriptionDownloader::ViewModel::Settings
{
    Q_OBJECT
    QML_NAMED_ELEMENT(SettingsViewModel)
    QML_UNCREATABLE("The settings belong to the main view model")
    Q_PROPERTY(int autoUpdatePeriod READ autoUpdatePeriod NOTIFY autoUpdatePeriodChanged)
    Q_PROPERTY(Gui::ListModelWithIndex* autoUpdateList READ autoUpdateList CONSTANT)
    Q_PROPERTY(Gui::ListModelWithIndex* autoUpdatePeriodList READ autoUpdatePeriodList CONSTANT)
    Q_PROPERTY(AutoUpdateType autoUpdateType READ autoUpdateType NOTIFY autoUpdateTypeChanged)
    Q_PROPERTY(QString outputFolder READ outputFolder NOTIFY outputFolderChanged)
    // By the class that the views know: this one adds no property of its own.
    Q_PROPERTY(AppUtils::Qml::ProxySettings* proxySettings READ proxySettings CONSTANT)
    Q_PROPERTY(bool downloadCompletedNotificationsEnabled READ downloadCompletedNotificationsEnabled WRITE
                   setDownloadCompletedNotificationsEnabled NOTIFY downloadCompletedNotificationsEnabledChanged)
    Q_PROPERTY(bool downloadErrorNotificationsEnabled READ downloadErrorNotificationsEnabled WRITE
                   setDownloadErrorNotificationsEnabled NOTIFY downloadErrorNotificationsEnabledChanged)

public:
    /// Which stacks the scheduled update refreshes.
    enum AutoUpdateType
    {
        None = 0,
        Pinned = 1,
        All = 2,
    };
    Q_ENUM(AutoUpdateType)

    Settings(std::shared_ptr<corvane::http::HttpConnectionSettings> connectionSettings,
             QSharedPointer<SoftwareUpdate::Manager> updateManager);
    /// Shuts the core down.
    ~Settings() override;

    /// The option "-st path": the core reads its settings from that file instead of the maker's servers.
    static const QCommandLineOption& settingsOption();
    /// The default output folder: the application's folder under the user's videos.
    static QString defaultOutputFolder();
    /// `path`, version, today's date and `number`, joined with "_".
    static QString backupFolderName(const QString& path, int number);

    /// The period chosen in `autoUpdatePeriodList`, in milliseconds.
    int autoUpdatePeriod() const;
    Gui::ListModelWithIndex* autoUpdateList() { return &m_autoUpdateList; }
    Gui::ListModelWithIndex* autoUpdatePeriodList() { return &m_autoUpdatePeriodList; }
    /// `All` while nothing is chosen.
    AutoUpdateType autoUpdateType() const;
    QString outputFolder() const { return m_outputFolder; }
    /// The name of the window's own database beside the library, which the output folder must leave room for. Set it
    /// before the first restore.
    void setCompanionDatabaseName(const QString& name) { m_companionDatabaseName = name; }
    ProxySettings* proxySettings() { return &m_proxySettings; }
    bool downloadCompletedNotificationsEnabled() const { return m_downloadCompletedNotificationsEnabled; }
    void setDownloadCompletedNotificationsEnabled(bool enabled);
    bool downloadErrorNotificationsEnabled() const { return m_downloadErrorNotificationsEnabled; }
    void setDownloadErrorNotificationsEnabled(bool enabled);

    /// Empty before the first restore and between a release and the next build.
    std::weak_ptr<corvane::dravelin::ApplicationContext> applicationContext() const { return m_applicationContext; }

    /// The folder that choosing `value` leads to: the application's folder inside it, unless it is that folder.
    Q_INVOKABLE QString prepareOutputPath(const QString& value) const;
    /// Why the folder that `value` leads to cannot be the output folder, in the user's words; empty where it can, or
    /// where it is the current one. A folder inside the current library, links followed, is refused: the library
    /// would hold another one among its files.
    Q_INVOKABLE QString outputFolderProblem(const QString& value) const;
    /// Moves the downloads to the folder that `value` leads to. False if that is the current one, or one that
    /// `outputFolderProblem` refuses.
    Q_INVOKABLE bool resetOutputFolder(const QString& value);

    /// Shuts the core down, then, off the window's thread, once the window's database and the library have closed,
    /// moves the output folder aside under the first free backup name and makes an empty folder in its place. Calls
    /// `done` on this object's thread, unless it is gone by then: with false, and the folder where it was, if the
    /// databases did not close in time, if the folder cannot be moved, or if this program does not hold the library's
    /// lock: another copy of the program may be using it.
    void backupOutputFolder(std::function<void(bool moved)> done);
    /// Where the last backup moved the output folder.
    QString lastBackupFolder() const { return m_lastBackupFolder; }
    /// Builds the core for the same folder anew, which the main view model loads. With `makeMissing`, a missing
    /// folder is made as a new library; otherwise the load reports it.
    void reopenOutputFolder(bool makeMissing);

signals:
    void autoUpdateTypeChanged();
    void autoUpdatePeriodChanged();
    /// Asks the settings view to open its account tab.
    void showAccountTabRequested();
    /// The core has been rebuilt for the output folder.
    void outputFolderChanged();
    /// The core is about to be released: drop everything that refers to it.
    void outputFolderResetRequested();
    void downloadCompletedNotificationsEnabledChanged();
    void downloadErrorNotificationsEnabledChanged();
    void stateChanged();
    void applicationContextChanged();

protected slots:
    void onAutoUpdatePeriodChanged();
    void onAutoUpdateTypeChanged();
    /// Rebuilds the core for the same folder, with the new intensity.
    void onRestartRequested();

protected:
    class Restorer : public SubscriptionDownloader::ViewModel::Settings::Restorer
    {
    public:
        explicit Restorer(Settings& viewModel);
    };

    std::unique_ptr<AppUtils::Qml::SettingsViewModel::Restorer> createRestorer() override;

private:
    /// Moves the folder aside, as `backupOutputFolder` tells, and gives where to; empty if it is not moved. Waits for
    /// the disk.
    static QString moveAside(const QString& folder);
    void setOutputFolder(const QString& folder);
    /// Makes the output folder if it is missing, off the window's thread, before the window's database opens in it.
    void makeOutputFolder() const;
    void createApplicationContext();
    void releaseApplicationContext();

    std::unique_ptr<corvane::webengine::WebEngineView> m_webEngineView;
    std::shared_ptr<corvane::dravelin::ApplicationContext> m_applicationContext;
    ProxySettings m_proxySettings;
    Gui::ListModelWithIndex m_autoUpdatePeriodList;
    Gui::ListModelWithIndex m_autoUpdateList;
    bool m_downloadCompletedNotificationsEnabled = true;
    bool m_downloadErrorNotificationsEnabled = true;
    QString m_outputFolder;
    /// False for a folder that the user has chosen: if it is gone, the user is asked before an empty one is made.
    bool m_makeMissingFolder = true;
    QString m_companionDatabaseName;
    QString m_lastBackupFolder;
    corvane::tiktokwatermarkremover::WatermarkRemoverMasks m_watermarkMasks;
};

} // namespace Dravelin::ViewModel
