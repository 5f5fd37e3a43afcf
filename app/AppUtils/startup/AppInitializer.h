#pragma once

#include <AppUtils/main/MainServices.h>
#include <AppUtils/startup/ApplicationInfo.h>

#include <QCommandLineParser>
#include <QSharedPointer>

#include <chrono>
#include <memory>
#include <vector>

class QFile;

namespace Base {
class Application;
}

namespace Gui {
class CursorBlinkTimeout;
}

namespace corvane::http {
class HttpApplicationContext;
}

namespace AppUtils::Qml {
class ProxySettings;
}

namespace SoftwareUpdate {
class Installer;
class InstallerController;
class Manager;
class ManagerController;
class Parameters;
} // namespace SoftwareUpdate

namespace AppUtils {

/// The life of the process, from the command line to the end of the event loop. This class fixes the order of the
/// steps; the layers derived from it (QML, the product family, the product) fill in the virtual ones.
/// It belongs to the thread of `main`, and needs `Feedback::Links` installed before `run`.
class AppInitializer
{
public:
    /// `httpContext` and its executor must outlive the initializer. A second start waits as long as
    /// `runningCopyPatience` for the running copy to take its arguments.
    AppInitializer(const ApplicationInfo& info, corvane::http::HttpApplicationContext& httpContext,
                   std::shared_ptr<corvane::http::HttpRequestsPool> requestsPool,
                   std::chrono::milliseconds runningCopyPatience = std::chrono::seconds(5));
    /// Stops the requests, closes the log, and deletes the application object and with it the singletons.
    virtual ~AppInitializer();

    AppInitializer(const AppInitializer&) = delete;
    AppInitializer& operator=(const AppInitializer&) = delete;

    /// Runs the application, or hands the arguments to the instance that is running already, and gives the exit code.
    /// `argc` must outlive the initializer. Throws if the main window cannot be shown.
    int run(int& argc, char** argv);

protected:
    /// The steps, in the order in which they run.
    virtual QList<QCommandLineOption> commandLineOptions() const = 0;
    virtual void initBeforeApplication() = 0;
    virtual void initLogging() {}
    virtual void initQml() = 0;
    virtual void initBeforeRun() {}
    virtual void initSpecificSingletons() = 0;
    virtual int execMainWindow(MainServices services) = 0;
    /// The windows of the update manager and of the installer. The caller owns them.
    virtual std::unique_ptr<SoftwareUpdate::ManagerController>
    createManagerController(QSharedPointer<SoftwareUpdate::Manager> manager, const QString& homePageUrl,
                            const QString& troubleshootingUrl);
    virtual std::unique_ptr<SoftwareUpdate::InstallerController>
    createInstallerController(QSharedPointer<SoftwareUpdate::Installer> installer, const QString& homePageUrl,
                              const QString& troubleshootingUrl);

    const ApplicationInfo& info() const { return m_info; }
    corvane::http::HttpApplicationContext& httpContext() const { return m_httpContext; }
    const std::shared_ptr<corvane::http::HttpRequestsPool>& requestsPool() const { return m_requestsPool; }

    /// The last value that the command line gives for the option, or `fallback` if it gives none.
    QString optionValue(const QCommandLineOption& option, const QString& fallback = {}) const;
    /// As `optionValue`, for an option that names a feed by its URL or by the path of a local file.
    QString urlOptionValue(const QCommandLineOption& option, const QString& fallback) const;
    /// The version as usage statistics report it.
    QString versionWithEdition() const;

    /// Opens a file of the data folder for appending. If `initLogging` does so, the file goes with crash reports.
    /// Null if it cannot be opened.
    std::shared_ptr<QFile> openLogFile(const QString& fileName);

private:
    void parseCommandLine(const QStringList& arguments);
    void createApplication(int& argc, char** argv);
    void applyLogOption();
    void applyStoredProxy();
    void startCrashReporting();
    void initLanguage();
    void initAnalytics();
    void initCommonSingletons();
    int runApplication();
    /// The exit code of a second start: a failure, told, when the running copy does not take its arguments.
    int handOverToRunningCopy();
    /// The update-install run: copies the unpacked new version over the installed one.
    int runUpdate();
    QSharedPointer<SoftwareUpdate::Manager> createUpdateManager() const;
    std::shared_ptr<Feedback::MessageCenter> createMessageCenter() const;

    std::unique_ptr<Base::Application> m_application;
    /// Goes before the application object, whose style hints it gives back.
    std::unique_ptr<Gui::CursorBlinkTimeout> m_cursorBlink;
    const ApplicationInfo m_info;
    corvane::http::HttpApplicationContext& m_httpContext;
    const std::shared_ptr<corvane::http::HttpRequestsPool> m_requestsPool;
    const std::chrono::milliseconds m_runningCopyPatience;
    QCommandLineParser m_parser;
    QSharedPointer<SoftwareUpdate::Parameters> m_updateParameters;
    std::vector<QString> m_crashAttachments;
    /// Applies the stored proxy until the settings view model takes it over, and its password when that comes.
    std::unique_ptr<Qml::ProxySettings> m_storedProxy;
};

} // namespace AppUtils
