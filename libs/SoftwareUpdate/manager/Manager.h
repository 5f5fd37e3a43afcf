#pragma once

#include <SoftwareUpdate/MetaTypeInit.h>
#include <SoftwareUpdate/SoftwareUpdateChannel.h>
#include <SoftwareUpdate/appcast/Patch.h>

#include <Base/log/Logger.h>

#include <corvane/http/context/HttpConnectionSettings.h>

#include <QObject>
#include <QStringList>

#include <atomic>
#include <memory>

namespace corvane::http {
class HttpApplicationContext;
class HttpDownloader;
struct HttpSimpleResponse;
} // namespace corvane::http

namespace corvane::downloader {
enum class DownloadResult;
} // namespace corvane::downloader

namespace SoftwareUpdate {

/// The program's self-updater, on the GUI thread. A check fetches the appcast, offers the update it finds
/// (or, in a silent check where automatic updates are allowed, takes it at once), downloads the package into
/// the work folder "upd", refuses it unless it matches the feed's MD5 digest, unpacks it on a worker thread
/// and stages the unpacked program as the installer, which starts when the manager is destroyed.
///
/// The unpacking stops at ten times the size of the program folder (256 MiB at least) and at a hundred
/// times the package's size, and a disk that fills on the way fails as `FileSystemError` "not enough space".
///
/// The feed must come over verified HTTPS, and a redirect of the feed or of the package that leaves HTTPS is
/// refused; an appcast given explicitly as http or file stays as it is.
class AppcastReader;
struct AppcastReading;

class Manager : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString appId READ appId CONSTANT)
    Q_PROPERTY(QString appName READ appName CONSTANT)
    Q_PROPERTY(QString appVersion READ appVersion CONSTANT)
    Q_PROPERTY(bool autoUpdateAvailable READ autoUpdateAvailable WRITE setAutoUpdateAvailable NOTIFY
                   autoUpdateAvailableChanged)
    Q_PROPERTY(bool autoUpdateEnabled READ autoUpdateEnabled WRITE setAutoUpdateEnabled NOTIFY autoUpdateEnabledChanged)
    Q_PROPERTY(bool betaAccessEnabled READ betaAccessEnabled WRITE setBetaAccessEnabled NOTIFY betaAccessEnabledChanged)
    Q_PROPERTY(bool hasFeed READ hasFeed CONSTANT)
    Q_PROPERTY(State state READ state NOTIFY stateChanged)

public:
    enum State
    {
        NoUpdateState,
        CheckingState,
        UpdateAvailableState,
        DownloadingState,
        ExtractingState,
        ReadyState,
        InstallingState,
    };
    Q_ENUM(State)

    enum ShellBehavior
    {
        CallOnDestructor,
        CallOnQuit,
    };
    Q_ENUM(ShellBehavior)

    enum Error
    {
        CancelError,
        AppcastNetworkError,
        AutoUrlNetworkError,
        ParseError,
        AutoUrlError,
        FileSystemError,
        DecompressError,
        NoAdminRightsError,
        ShellError,
        PatchFormatError,
    };
    Q_ENUM(Error)

    /// `appId` names the package's program folder and the program in it ("pelmora/pelmora"). The program
    /// folder that an install replaces is `programDirectory`, by default the running program's.
    Manager(const QString& appId, const QString& appName, const QString& appVersion, const QString& appCast,
            const corvane::http::HttpApplicationContext& httpContext, QObject* parent = nullptr,
            const QString& programDirectory = QString());
    /// Runs the staged installer, unless the shell behaviour is `CallOnQuit`.
    ~Manager() override;

    const QString& appId() const { return m_appId; }
    const QString& appName() const { return m_appName; }
    const QString& appVersion() const { return m_appVersion; }
    /// False where automatic updating is impossible in this run, such as without a tray.
    bool autoUpdateAvailable() const { return m_autoUpdateAvailable; }
    void setAutoUpdateAvailable(bool value);
    /// The user's choice, kept in the settings.
    bool autoUpdateEnabled() const { return m_autoUpdateEnabled; }
    void setAutoUpdateEnabled(bool value);
    bool betaAccessEnabled() const { return m_betaAccessEnabled; }
    void setBetaAccessEnabled(bool value);
    State state() const { return m_state; }
    /// False in a build that has no update feed: a check then asks nobody.
    bool hasFeed() const { return !m_appCast.isEmpty(); }
    /// Where the feed of updates is read from.
    const QString& appCast() const { return m_appCast; }
    /// The program folder that an install replaces.
    const QString& programDirectory() const { return m_programDirectory; }
    const Patch& patch() const { return m_patch; }
    /// The offer that the last failure befell, which `updateFailed` has let go of: its package names where it failed.
    const Patch& failedPatch() const { return m_failedPatch; }
    ShellBehavior shellBehavior() const { return m_shellBehavior; }
    void setShellBehavior(ShellBehavior behavior) { m_shellBehavior = behavior; }

    /// The per-user work folder "upd"; empty where there is no data folder.
    static QString workDirectory();
    /// Whether the program folder, or the folder that holds it, cannot be written.
    static bool needsElevation(const QString& programDirectory);

signals:
    void autoUpdateAvailableChanged();
    void autoUpdateEnabledChanged();
    void betaAccessEnabledChanged();
    void stateChanged();
    void checkStarted();
    void updateNotAvailable();
    /// The user asked for a check, and this build has no feed to check.
    void updatesNotOffered();
    void updateAvailable(SoftwareUpdate::Patch patch);
    void updateFailed(SoftwareUpdate::Manager::Error error, QString description);
    void downloadProgress(qlonglong received, qlonglong total);
    void downloadCompleted();
    void extractProgress(int completeness);
    void extractCompleted();
    /// The installer is staged: the program should quit so that it can run.
    void quitRequested();
    /// A silent run has staged the installer, which runs when the program ends.
    void readyToInstall(QString title, QString description, QString actionTitle);

public slots:
    void check(bool silent = false);
    void skip();
    void later();
    void download();
    void install();
    void cancel();
    /// Stages the program of the unpacked package in `directory` (by default the last unpacked one), once its disk
    /// has answered, and then asks to quit unless `silent`.
    void installShellCommand(const QString& directory = QString(), bool silent = false);

protected slots:
    void applicationAboutToQuit();

protected:
    void decompress(bool silent);

private:
    /// Whether a file can be made in `directory`.
    static bool takesFiles(const QString& directory);
    struct Run;
    /// The program of an unpacked package that the installer starts, and whether it must replace the program folder
    /// elevated; no program where the package holds none.
    struct Staging
    {
        QString program;
        bool elevated = false;
    };
    /// Finds the program in `unpacked` and makes it executable, on the disk's time.
    static Staging stagedProgram(const QString& unpacked, const QString& appId, const QString& programDirectory);

    void onAppcastReply(const std::shared_ptr<Run>& run, const corvane::http::HttpSimpleResponse& response);
    /// A silent check that fails says nothing.
    void failCheck(bool silent, const QString& description);
    /// The reader for this installation, with the settings of the window's thread, for a worker thread.
    AppcastReader appcastReader() const;
    void readAppcast(const QByteArray& body, bool silent);
    void onAppcastRead(const std::shared_ptr<Run>& run, const AppcastReading& reading, const QByteArray& body,
                       bool silent);
    void startDownload(bool silent);
    void downloadPackage(const std::shared_ptr<Run>& run, const QString& packagePath);
    void onDownloadEvent(const std::shared_ptr<Run>& run, corvane::downloader::DownloadResult result,
                         QString hashError);
    void onExtractMessage(const std::shared_ptr<Run>& run, bool isProgress, int value, const QString& text);
    void onExtracted(const std::shared_ptr<Run>& run, const QString& output, int result);
    void startInstall(const QString& directory, bool silent);
    /// Stages the program in the blocking work; `announce` tells the user, once it is staged, that a restart installs
    /// it.
    void stage(const QString& directory, bool silent, bool announce);
    void onStaged(const Staging& staging, bool silent, bool announce);
    bool isCurrent(const std::shared_ptr<Run>& run) const;
    void runShellCommand();
    void sendRequestedEvent();
    void fail(Error error, const QString& description);
    void reset();
    void setState(State state);

    const QString m_appId;
    const QString m_appName;
    const QString m_appVersion;
    const QString m_appCast;
    const QString m_programDirectory;
    const std::shared_ptr<corvane::http::HttpApplicationContext> m_httpContext;
    /// Carries a proxy that the user sets later from the program's context into the manager's copy of it.
    corvane::http::HttpConnectionSettings::Connection m_proxyFollower;
    std::shared_ptr<corvane::http::HttpDownloader> m_downloader;
    const QString m_buildPlatform;
    const QString m_runPlatform;
    bool m_autoUpdateAvailable = true;
    bool m_autoUpdateEnabled = true;
    bool m_betaAccessEnabled = false;
    State m_state = NoUpdateState;
    ShellBehavior m_shellBehavior = CallOnDestructor;
    Patch m_patch;
    Patch m_failedPatch;
    QString m_packagePath;
    QString m_unpackDirectory;
    QString m_shellProgram;
    bool m_shellElevated = false;
    QStringList m_shellArguments;
    /// Each check starts a run of its own, so that a late answer of an earlier one is recognised and dropped.
    std::shared_ptr<Run> m_run;
    /// The extraction that still writes into the work folder, which a reset must leave to it.
    bool m_extracting = false;
    bool m_removeWorkDirectoryAfterExtraction = false;
    Base::Logger<SoftwareUpdateChannel, Manager> m_log;
};

/// The text of an error, for the log and analytics.
QString errorDescription(Manager::Error error);

} // namespace SoftwareUpdate
