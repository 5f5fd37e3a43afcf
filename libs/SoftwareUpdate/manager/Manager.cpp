#include "Manager.h"

#include "appcast/AppcastReader.h"
#include "archive/Extract7z.h"
#include "archive/ExtractZip.h"

#include <Base/core/BlockingWork.h>
#include <Base/core/Dispatch.h>
#include <Base/core/SettingsWriter.h>
#include <Base/log/RequestResult.h>
#include <Base/system/FileSystem.h>
#include <Base/system/Platform.h>
#include <Base/system/ShellExecute.h>
#include <Base/text/Version.h>
#include <Feedback/analytics/ABTesting.h>
#include <Feedback/analytics/Analytics.h>
#include <Feedback/feeds/FeedGuard.h>
#include <Gui/system/SystemNotificationCenter.h>
#include <corvane/runtime/WorkWithin.h>

#include <corvane/http/context/HttpApplicationContext.h>
#include <corvane/http/download/DownloadFileEvent.h>
#include <corvane/http/download/HttpDownloaderMulti.h>
#include <corvane/http/output/FileStreamLazy.h>
#include <corvane/http/output/Md5HashOutputStream.h>
#include <corvane/http/requests/HttpRequestPerformImpl.h>
#include <corvane/http/text/HttpError.h>
#include <corvane/http/text/ResponseHelpers.h>
#include <corvane/http/text/TextDocument.h>
#include <corvane/http/url/AddressRule.h>
#include <corvane/http/url/Url.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFutureWatcher>
#include <QStandardPaths>
#include <QUrl>
#include <QVersionNumber>

#include <algorithm>
#include <filesystem>

namespace SoftwareUpdate {

namespace {

constexpr const char* autoUpdateKey = "SoftwareUpdate/autoUpdate";
constexpr const char* skipVersionKey = "SoftwareUpdate/skipVersion";
constexpr const char* workDirectoryName = "upd";
/// Marks the log records of the package's download.
constexpr std::uint64_t packageDownloadId = 0;

/// What the unpacking of a package came to: the folder it made, and the unpacker's result there.
struct Extraction
{
    /// The program folder cannot be replaced by this user, nor by one it may become.
    bool refused = false;
    QString output;
    bool outputMade = false;
    int result = 0;
};

/// The package's own place in the work folder, which only this user may reach, between its check and the installer's
/// start; empty where it cannot be made.
QString makePackagePath()
{
    const QString directory = Manager::workDirectory();
    if (directory.isEmpty() || !Base::FileSystem::makePrivateFolder(directory))
        return QString();
    return Base::FileSystem::generateUniqueFilePath(directory);
}

/// How long the window's thread waits for the removal of the work folder; past it the removal goes on alone.
constexpr std::chrono::milliseconds workRemovalLimit{300};

/// Removes the work folder `directory` before the manager writes there again, unless its disk does not answer: a
/// data folder that could not be made in time is left alone, and a removal that has not ended in time goes on on its
/// own thread, so that the window's thread waits for no disk that has stopped answering.
void removeWorkDirectory(const QString& directory)
{
    if (Base::FileSystem::location(QStandardPaths::AppDataLocation, /*isWritable=*/true, /*makeDirectory=*/true)
            .isEmpty())
        return;
    corvane::runWithin([directory] { QDir(directory).removeRecursively(); }, workRemovalLimit);
}
constexpr int sevenZipCancelled = corvane::archive::SevenZipCancelled;
constexpr int zipCancelled = corvane::archive::ZipCancelled;
constexpr int sevenZipDiskFull = corvane::archive::SevenZipDiskFull;
constexpr int zipDiskFull = corvane::archive::ZipDiskFull;
/// No real update unpacks to more than this many times the program it replaces, nor to more than a hundred
/// times its package; the floor keeps a small installation updatable.
constexpr std::uint64_t unpackedSizePerProgramSize = 10;
constexpr std::uint64_t minimumUnpackedSize = 256ULL << 20;

/// The bytes of the files in and below `folder`, without following links.
std::uint64_t folderSize(const QString& folder)
{
    namespace fs = std::filesystem;
    std::uint64_t size = 0;
    std::error_code code;
    for (auto entry = fs::recursive_directory_iterator(folder.toStdString(), code); !code && entry != fs::end(entry);
         entry.increment(code)) {
        std::error_code ignored;
        if (entry->is_regular_file(ignored) && !entry->is_symlink(ignored))
            size += entry->file_size(ignored);
    }
    return size;
}

corvane::archive::UnpackBudget::Limits unpackLimits(const QString& programDirectory)
{
    corvane::archive::UnpackBudget::Limits limits;
    limits.maxTotalSize = std::max(minimumUnpackedSize, unpackedSizePerProgramSize * folderSize(programDirectory));
    return limits;
}

void addEvent(const QString& category, const QString& action, const QString& label)
{
    if (Feedback::Analytics::isCreated())
        Feedback::Analytics::addEvent(category, action, label, std::nullopt, {}, true);
}

void scheduleUserProperty(const QString& name, bool value)
{
    if (Feedback::Analytics::isCreated())
        Feedback::Analytics::scheduleUserProperties({{name, value}});
}

/// The package is run once it is unpacked: it comes only from the maker's download host, and so does every redirect on
/// its way.
constexpr corvane::http::AddressRule packageAddresses = corvane::http::AddressRule::MakerDownloadsOnly;

/// The feed comes only over verified HTTPS, as every redirect must stay, or from a file of this machine.
bool isTrustedSource(const QString& url)
{
    const QString scheme = QUrl(url.trimmed()).scheme();
    return scheme.compare("https", Qt::CaseInsensitive) == 0 || scheme.compare("file", Qt::CaseInsensitive) == 0;
}

QString hexDigest(const std::vector<unsigned char>& digest)
{
    return QByteArray(reinterpret_cast<const char*>(digest.data()), static_cast<qsizetype>(digest.size())).toHex();
}

/// Tells the manager of an extraction's progress and failures, on its own thread, while the run is current.
class ExtractionDelegate final : public corvane::lzmacxx::DecodeDelegate, public corvane::minizipcxx::UnzipDelegate
{
public:
    using Report = std::function<void(bool isProgress, int value, QString text)>;

    ExtractionDelegate(std::shared_ptr<std::atomic_bool> cancelled, bool silent, Report report)
        : m_cancelled(std::move(cancelled)), m_silent(silent), m_report(std::move(report))
    {}

    void progress(double percent) override
    {
        if (!m_silent && !*m_cancelled)
            m_report(true, static_cast<int>(percent), QString());
    }
    bool isCancelled() override { return *m_cancelled; }
    void error(const std::string& message) override
    {
        if (!*m_cancelled)
            m_report(false, 0, QString::fromStdString(message));
    }

private:
    const std::shared_ptr<std::atomic_bool> m_cancelled;
    const bool m_silent;
    const Report m_report;
};

} // namespace

/// One check and all that follows from it.
struct Manager::Run
{
    explicit Run(bool silent) : silent(silent) {}

    /// A check that the user asks for while a silent one is under way makes that one told.
    bool silent;
    const std::shared_ptr<std::atomic_bool> cancelled = std::make_shared<std::atomic_bool>(false);
    /// The extraction's first failure, told with its result.
    QString extractError;
};

Manager::Manager(const QString& appId, const QString& appName, const QString& appVersion, const QString& appCast,
                 const corvane::http::HttpApplicationContext& httpContext, QObject* parent,
                 const QString& programDirectory)
    : QObject(parent),
      m_appId(appId),
      m_appName(appName),
      m_appVersion(appVersion),
      m_appCast(appCast),
      m_programDirectory(programDirectory.isEmpty() ? QCoreApplication::applicationDirPath() : programDirectory),
      m_httpContext(std::make_shared<corvane::http::HttpApplicationContext>(httpContext)),
      m_buildPlatform(Base::Platform::buildPlatform()),
      m_runPlatform(Base::Platform::runPlatform())
{
    // The copy has settings of its own, so a proxy chosen after the start would not carry the checks of this run.
    m_proxyFollower = httpContext.settings()->connectProxyChanged(
        [settings = std::weak_ptr(m_httpContext->settings())](const corvane::http::HttpProxySettings& proxy) {
            if (const auto followed = settings.lock())
                followed->setProxy(proxy);
        });
    m_log.info(QString("appId=%1, appName=%2, appVersion=%3, appCast=%4").arg(appId, appName, appVersion, appCast));
    m_autoUpdateEnabled = Base::SettingsWriter::value(autoUpdateKey, true).toBool();
    addEvent("Update", "AutoUpdateEnabled", QString::number(m_autoUpdateEnabled ? 1 : 0));
    connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, this, &Manager::applicationAboutToQuit);
    reset();
}

Manager::~Manager()
{
    m_log.info(QString("~Manager: behavior %1").arg(m_shellBehavior));
    cancel();
    if (m_shellBehavior == CallOnDestructor) {
        sendRequestedEvent();
        runShellCommand();
    }
}

void Manager::setAutoUpdateAvailable(bool value)
{
    if (m_autoUpdateAvailable == value)
        return;
    m_autoUpdateAvailable = value;
    emit autoUpdateAvailableChanged();
}

void Manager::setAutoUpdateEnabled(bool value)
{
    if (m_autoUpdateEnabled == value)
        return;
    m_autoUpdateEnabled = value;
    Base::SettingsWriter::setValue(autoUpdateKey, value);
    emit autoUpdateEnabledChanged();
    scheduleUserProperty("auto-update-enabled", value);
}

void Manager::setBetaAccessEnabled(bool value)
{
    if (m_betaAccessEnabled == value)
        return;
    m_betaAccessEnabled = value;
    emit betaAccessEnabledChanged();
    scheduleUserProperty("beta-access-enabled", value);
}

AppcastReader Manager::appcastReader() const
{
    const QString programDirectory = m_programDirectory;
    return AppcastReader({m_appVersion, m_buildPlatform, m_runPlatform, Feedback::ABTesting::segment(),
                          Base::SettingsWriter::value(skipVersionKey).toString(),
                          [programDirectory] { return needsElevation(programDirectory); }, Base::canExecuteElevated()});
}

QString Manager::workDirectory()
{
    const QString data = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    return data.isEmpty() ? QString() : QDir(data).absoluteFilePath(workDirectoryName);
}

bool Manager::needsElevation(const QString& programDirectory)
{
    // The installer copies the new version beside the program folder, which then trades places with the copy, so the
    // folder that holds it takes a new name too. A link to the program folder is followed, as the installer does.
    const QFileInfo folder(programDirectory);
    const QString installed = folder.exists() ? folder.canonicalFilePath() : folder.absoluteFilePath();
    return !takesFiles(installed) || !takesFiles(QFileInfo(installed).absolutePath());
}

bool Manager::takesFiles(const QString& directory)
{
    QFile probe(QDir(directory).filePath("check.write"));
    if (!probe.open(QIODevice::WriteOnly))
        return false;
    probe.close();
    probe.remove();
    return true;
}

void Manager::check(bool silent)
{
    if (m_state == CheckingState && !silent && m_run->silent) {
        m_run->silent = false;
        emit checkStarted();
        return;
    }
    if (m_state != NoUpdateState && m_state != UpdateAvailableState)
        return;
    if (!hasFeed()) {
        m_log.info("no feed: this build gets no updates");
        if (!silent)
            emit updatesNotOffered();
        return;
    }
    m_log.info("checking");
    m_run = std::make_shared<Run>(silent);
    setState(CheckingState);
    if (!silent)
        emit checkStarted();
    if (!isTrustedSource(m_appCast)) {
        m_log.error("refused a feed that does not come over HTTPS: " + m_appCast);
        failCheck(silent, "refused to leave HTTPS");
        return;
    }

    corvane::http::HttpSimpleRequest request;
    request.url = m_appCast.toStdString();
    // Reading stops there: the reader would refuse a larger feed all the same.
    request.bodyLimit = Feedback::FeedGuard::maxXmlBytes;
    const auto performer = corvane::http::makeRequestPerformImpl(*m_httpContext, {}, false);
    auto reply = Base::Dispatch::executableInContextThread(
        this,
        [this, run = m_run](const corvane::http::HttpSimpleResponse& response) { onAppcastReply(run, response); });
    // The context must outlive the request, even when the manager does not.
    performer->perform(
        request,
        [reply, context = m_httpContext](corvane::http::HttpSimpleResponse response) { reply(std::move(response)); },
        false);
}

void Manager::onAppcastReply(const std::shared_ptr<Run>& run, const corvane::http::HttpSimpleResponse& response)
{
    addEvent("Request", "ConfigDownloadResult", Base::requestResultToString(response));
    Base::logRequestResult(response);
    if (!isCurrent(run))
        return;
    if (*run->cancelled) {
        m_log.error("check canceled");
        fail(CancelError, QString());
        return;
    }
    if (response.error == corvane::http::error::body_too_large) {
        fail(ParseError, AppcastReader::refusal(Feedback::FeedGuard::xmlSizeRefusal()));
        return;
    }
    if (corvane::http::IsSuccess(response)) {
        readAppcast(QByteArray::fromStdString(response.body), run->silent);
        return;
    }
    const auto describe = [](const boost::system::error_code& code) {
        return QString("%1:%2, %3").arg(code.category().name()).arg(code.value()).arg(code.message().c_str());
    };
    QString description = describe(response.error);
    if (response.openError)
        description += "; http code: " + describe(*response.openError);
    failCheck(run->silent, description);
}

void Manager::failCheck(bool silent, const QString& description)
{
    if (silent)
        reset();
    else
        fail(AppcastNetworkError, description);
}

/// What a worker thread read from the feed.
struct AppcastReading
{
    std::optional<Patch> patch;
    QString error;
};

namespace {

AppcastReading readPatch(const AppcastReader& reader, const QByteArray& xml, bool silent, bool betaAccess)
{
    AppcastReading reading;
    reading.patch = reader.read(xml, silent, false, reading.error);
    if (betaAccess && (!reading.patch || !reading.error.isEmpty()))
        reading.patch = reader.read(xml, silent, true, reading.error);
    return reading;
}

} // namespace

void Manager::readAppcast(const QByteArray& body, bool silent)
{
    m_log.info("parsing");
    // A feed may be large or deep: it is read off the window's thread, within the bounds that the reader sets.
    const std::shared_ptr<Run> run = m_run;
    auto* watcher = new QFutureWatcher<AppcastReading>(this);
    connect(watcher, &QFutureWatcher<AppcastReading>::finished, this, [this, watcher, run, body, silent] {
        watcher->deleteLater();
        if (isCurrent(run) && watcher->future().resultCount() > 0)
            onAppcastRead(run, watcher->result(), body, silent);
    });
    watcher->setFuture(
        Base::BlockingWork::run([reader = appcastReader(), body, silent, betaAccess = m_betaAccessEnabled] {
            return readPatch(reader, body, silent, betaAccess);
        }));
}

void Manager::onAppcastRead(const std::shared_ptr<Run>& run, const AppcastReading& reading, const QByteArray& body,
                            bool silent)
{
    if (*run->cancelled) {
        m_log.error("check canceled");
        fail(CancelError, QString());
        return;
    }
    if (!reading.error.isEmpty()) {
        m_log.trace("xml data:\n" + QString::fromUtf8(body));
        fail(ParseError, reading.error);
        return;
    }
    if (!reading.patch) {
        m_log.info("no update available");
        setState(NoUpdateState);
        if (!silent)
            emit updateNotAvailable();
        return;
    }
    m_patch = *reading.patch;
    m_log.info(QString("update to %1 version available").arg(m_patch.version()));
    setState(UpdateAvailableState);
    const bool systemFits = QVersionNumber::fromString(Base::Platform::version()) >=
                            QVersionNumber::fromString(m_patch.minimumSystemVersion());
    if (silent && m_autoUpdateAvailable && m_autoUpdateEnabled && !m_patch.manual() && systemFits)
        startDownload(true);
    else
        emit updateAvailable(m_patch);
}

void Manager::skip()
{
    if (m_state != UpdateAvailableState || m_patch.version().isEmpty())
        return;
    m_log.info("skipping");
    Base::SettingsWriter::setValue(skipVersionKey, m_patch.version());
    reset();
}

void Manager::later()
{
    if (m_state != UpdateAvailableState)
        return;
    m_log.info("later selected");
    Base::SettingsWriter::setValue(skipVersionKey, QString());
}

void Manager::download()
{
    addEvent("Update", "Requested",
             QString("From %1 to %2").arg(QCoreApplication::applicationVersion(), m_patch.version()));
    startDownload(false);
}

void Manager::startDownload(bool silent)
{
    if (m_state != UpdateAvailableState)
        return;
    if (m_patch.autoUrl().isEmpty()) {
        fail(AutoUrlError, QString());
        return;
    }
    if (const std::string breach =
            corvane::http::breachOf(packageAddresses, corvane::http::Url(m_patch.autoUrl().trimmed().toStdString()));
        !breach.empty()) {
        m_log.error(QString("refused the package at %1: %2").arg(m_patch.autoUrl(), QString::fromStdString(breach)));
        fail(AutoUrlNetworkError, QString());
        return;
    }
    m_log.info("downloading");
    setState(DownloadingState);
    const auto run = std::make_shared<Run>(silent);
    m_run = run;
    // The work folder is made on the disk's time, which the window's thread does not wait for.
    auto* watcher = new QFutureWatcher<QString>(this);
    connect(watcher, &QFutureWatcher<QString>::finished, this, [this, watcher, run] {
        watcher->deleteLater();
        if (watcher->future().resultCount() == 0 || !isCurrent(run))
            return;
        if (*run->cancelled) {
            fail(CancelError, QString());
            return;
        }
        const QString packagePath = watcher->result();
        if (packagePath.isEmpty()) {
            fail(FileSystemError, "can't create directory");
            return;
        }
        downloadPackage(run, packagePath);
    });
    watcher->setFuture(Base::BlockingWork::run(makePackagePath));
}

void Manager::downloadPackage(const std::shared_ptr<Run>& run, const QString& packagePath)
{
    m_packagePath = packagePath;
    m_log.info("update path " + m_packagePath);

    // The package is hashed as it is written, and the digest decides before anything is unpacked.
    const auto hashing =
        std::make_shared<corvane::Md5HashOutputStream>(corvane::createFileStreamLazy(m_packagePath.toStdString(), 0));
    auto progress = Base::Dispatch::executableInContextThread(this, [this, run](qlonglong received, qlonglong total) {
        if (isCurrent(run) && !*run->cancelled)
            emit downloadProgress(received, total);
    });
    auto finished = Base::Dispatch::executableInContextThread(
        this, [this, run](corvane::downloader::DownloadResult result, const QString& hashError) {
            onDownloadEvent(run, result, hashError);
        });
    const auto log = m_log;
    const QString expected = m_patch.hash();
    auto onEvent = [hashing, finished, log, expected](corvane::http::DownloadFileEvent event) {
        const auto result = event.end();
        if (!result)
            return;
        hashing->close();
        QString hashError;
        if (*result == corvane::downloader::DownloadResult::Success) {
            const QString digest = hexDigest(hashing->hash());
            log.info("downloaded hash " + digest);
            log.info(expected.isEmpty() ? QString("no expected hash") : "expected hash " + expected);
            if (expected.isEmpty())
                hashError = "no expected hash";
            else if (digest.compare(expected, Qt::CaseInsensitive) != 0)
                hashError = "hash mismatch";
        }
        finished(*result, hashError);
    };
    auto onProgress = [progress](std::uint64_t received, std::uint64_t total) {
        const bool bounded = total != corvane::http::HttpDownloaderMulti::unbounded;
        progress(static_cast<qlonglong>(received), bounded ? static_cast<qlonglong>(total) : 0LL);
    };
    corvane::http::HttpApplicationContext context = *m_httpContext;
    context.settings()->addressRule = packageAddresses;
    // A page where the package should be is refused by its first bytes, before the digest would refuse it.
    auto isPackage = [](const corvane::http::HttpHeaders& headers, std::string_view head) {
        return !corvane::http::IsTextAnswer(headers, head);
    };
    m_downloader = corvane::http::HttpDownloaderMulti::create(
        std::move(context), m_patch.autoUrl().trimmed().toStdString(), {}, {}, hashing, onEvent, onProgress,
        packageDownloadId, 0, corvane::http::HttpDownloaderMulti::unbounded, std::move(isPackage));
}

void Manager::onDownloadEvent(const std::shared_ptr<Run>& run, corvane::downloader::DownloadResult result,
                              QString hashError)
{
    using Result = corvane::downloader::DownloadResult;
    if (!isCurrent(run))
        return;
    m_downloader.reset();
    switch (result) {
    case Result::Success:
        if (!hashError.isEmpty()) {
            m_log.error("download refused: " + hashError);
            fail(AutoUrlNetworkError, hashError);
            return;
        }
        emit downloadCompleted();
        decompress(run->silent);
        return;
    case Result::DownloadError:
    case Result::NetworkError:
        m_log.error("download failed");
        fail(AutoUrlNetworkError, QString());
        return;
    case Result::FileError:
        fail(FileSystemError, "can't create patch file");
        return;
    case Result::NotEnoughSpace:
        fail(FileSystemError, "not enough space");
        return;
    case Result::Canceled:
        m_log.error("download canceled");
        fail(CancelError, QString());
        return;
    default:
        m_log.error("download failed, unknown event");
        fail(AutoUrlNetworkError, "unknown event received");
    }
}

void Manager::decompress(bool silent)
{
    m_log.info("extracting");
    setState(ExtractingState);

    const std::shared_ptr<Run> run = m_run;
    const auto report =
        Base::Dispatch::executableInContextThread(this, [this, run](bool isProgress, int value, const QString& text) {
            onExtractMessage(run, isProgress, value, text);
        });
    const QString packagePath = m_packagePath;
    const bool sevenZip = m_patch.compression() == Patch::lzmaCompression;
    m_extracting = true;
    auto* watcher = new QFutureWatcher<Extraction>(this);
    connect(watcher, &QFutureWatcher<Extraction>::finished, this, [this, watcher, run] {
        watcher->deleteLater();
        m_extracting = false;
        // A future that the end dropped has no result, but no event loop runs then to tell of it.
        if (watcher->future().resultCount() == 0)
            return;
        const Extraction extraction = watcher->result();
        if (extraction.refused)
            return fail(NoAdminRightsError, QString());
        m_log.info("decompressDirectory: " + extraction.output);
        if (!extraction.outputMade)
            return fail(FileSystemError, "can't create output directory");
        onExtracted(run, extraction.output, extraction.result);
    });
    // The unpacking waits for the disk, and so does the making of its folder, which the window's thread must not. An
    // end that gives it up loses nothing: it writes only into a new folder of the work folder, which is never staged
    // before `onExtracted` has seen the whole package unpacked, and which the next start removes with the rest of the
    // work folder; the next check offers the update again.
    watcher->setFuture(Base::BlockingWork::run([run, report, packagePath, sevenZip, silent,
                                                program = m_programDirectory, elevates = Base::canExecuteElevated()] {
        Extraction extraction;
        // Nothing is unpacked that could not be installed.
        extraction.refused = needsElevation(program) && !elevates;
        if (extraction.refused)
            return extraction;
        extraction.output = Base::FileSystem::generateUniqueFilePath(QFileInfo(packagePath).absolutePath());
        if (!QDir().mkdir(extraction.output))
            return extraction;
        extraction.outputMade = true;
        ExtractionDelegate delegate(run->cancelled, silent, report);
        const corvane::archive::UnpackBudget::Limits limits = unpackLimits(program);
        const std::string package = QFileInfo(packagePath).absoluteFilePath().toStdString();
        const std::string output = extraction.output.toStdString();
        extraction.result = sevenZip ? corvane::archive::extract7z(delegate, package, output, limits)
                                     : corvane::archive::extractZip(delegate, package, output, limits);
        return extraction;
    }));
}

void Manager::onExtractMessage(const std::shared_ptr<Run>& run, bool isProgress, int value, const QString& text)
{
    if (!isCurrent(run) || m_state != ExtractingState)
        return;
    if (isProgress)
        emit extractProgress(value);
    else if (run->extractError.isEmpty())
        run->extractError = text;
}

void Manager::onExtracted(const std::shared_ptr<Run>& run, const QString& output, int result)
{
    if (m_removeWorkDirectoryAfterExtraction) {
        m_removeWorkDirectoryAfterExtraction = false;
        if (const QString directory = workDirectory(); !directory.isEmpty())
            removeWorkDirectory(directory);
    }
    // A run that failed or was reset meanwhile has been reported already.
    if (!isCurrent(run) || m_state != ExtractingState)
        return;
    const bool sevenZip = m_patch.compression() == Patch::lzmaCompression;
    if (result == (sevenZip ? sevenZipCancelled : zipCancelled)) {
        fail(CancelError, QString());
        return;
    }
    if (result == (sevenZip ? sevenZipDiskFull : zipDiskFull)) {
        m_log.error(run->extractError);
        fail(FileSystemError, "not enough space");
        return;
    }
    if (result != 0 || !run->extractError.isEmpty()) {
        const QString code = QString("%1 code %2").arg(sevenZip ? "lzma" : "zip").arg(result);
        fail(DecompressError, run->extractError.isEmpty() ? code : run->extractError);
        return;
    }
    m_log.info("extract completed");
    m_unpackDirectory = output;
    setState(ReadyState);
    if (!run->silent)
        emit extractCompleted();
    else
        startInstall(m_unpackDirectory, true);
}

void Manager::install()
{
    if (m_state == ReadyState)
        startInstall(m_unpackDirectory, false);
}

void Manager::startInstall(const QString& directory, bool silent)
{
    m_log.info("installing");
    m_log.info("directory: " + directory);
    setState(InstallingState);
    stage(directory, silent, /*announce=*/silent);
}

void Manager::installShellCommand(const QString& directory, bool silent)
{
    stage(directory, silent, /*announce=*/false);
}

Manager::Staging Manager::stagedProgram(const QString& unpacked, const QString& appId, const QString& programDirectory)
{
    if (unpacked.isEmpty())
        return {};
    // The package holds the new program in a folder of its name: "<id>/<id>".
    const QFileInfo program(QDir(unpacked).filePath(appId + "/" + appId));
    if (!program.isFile() || program.isSymLink())
        return {};
    QFile::setPermissions(program.absoluteFilePath(), program.permissions() | QFile::ExeOwner | QFile::ExeUser);
    return {program.absoluteFilePath(), needsElevation(programDirectory)};
}

void Manager::stage(const QString& directory, bool silent, bool announce)
{
    m_shellProgram.clear();
    const QString unpacked = directory.isEmpty() ? m_unpackDirectory : directory;
    const std::shared_ptr<Run> run = m_run;
    // The unpacked program and the program folder are looked at on the disk's time.
    auto* watcher = new QFutureWatcher<Staging>(this);
    connect(watcher, &QFutureWatcher<Staging>::finished, this, [this, watcher, run, silent, announce] {
        watcher->deleteLater();
        // A run that failed or was cancelled meanwhile has been reported already.
        if (watcher->future().resultCount() == 0 || !isCurrent(run) || (run && *run->cancelled))
            return;
        onStaged(watcher->result(), silent, announce);
    });
    watcher->setFuture(Base::BlockingWork::run([unpacked, appId = m_appId, programDirectory = m_programDirectory] {
        return stagedProgram(unpacked, appId, programDirectory);
    }));
}

void Manager::onStaged(const Staging& staging, bool silent, bool announce)
{
    m_shellProgram = staging.program;
    m_shellElevated = staging.elevated;
    if (!m_shellProgram.isEmpty()) {
        m_shellArguments = QStringList{QString("--suinstall=%1").arg(m_programDirectory)};
        if (silent)
            m_shellArguments.append("--sunolaunch=true");
    }
    m_log.info("shell commands: " + m_shellProgram + " " + m_shellArguments.join(' '));
    if (m_shellProgram.isEmpty()) {
        fail(PatchFormatError, QString());
        return;
    }
    if (announce) {
        emit readyToInstall(tr("Ready to update to version %1").arg(Base::Version::minimize(m_patch.version())),
                            tr("Restart the application to install the update."), tr("Restart the App"));
    }
    if (!silent) {
        m_log.info("quit requested");
        emit quitRequested();
    }
}

void Manager::cancel()
{
    if (m_run)
        *m_run->cancelled = true;
    if (m_downloader) {
        m_downloader->cancel();
        m_downloader.reset();
    }
}

void Manager::applicationAboutToQuit()
{
    m_log.info(QString("application about to quit: behavior %1").arg(m_shellBehavior));
    if (m_shellBehavior != CallOnQuit)
        return;
    sendRequestedEvent();
    runShellCommand();
}

void Manager::sendRequestedEvent()
{
    if (m_state == InstallingState && m_autoUpdateAvailable && m_autoUpdateEnabled) {
        addEvent("Update", "Requested",
                 QString("From %1 to %2").arg(QCoreApplication::applicationVersion(), m_patch.version()));
    }
}

void Manager::runShellCommand()
{
    if (m_shellProgram.isEmpty())
        return;
    m_log.info("run shell commands: " + m_shellProgram + " " + m_shellArguments.join(' '));
    if (Gui::SystemNotificationCenter::isAvailable()) {
        Gui::SystemNotification notification;
        notification.title = tr("Updates in progress");
        notification.text = tr("Software updates are currently being installed. It may take several minutes.");
        Gui::SystemNotificationCenter::deliver(notification);
    }
    const auto mode = m_shellElevated ? Base::ShellExecuteMode::Elevated : Base::ShellExecuteMode::Normal;
    if (!Base::shellExecute(m_shellProgram, m_shellArguments, mode, false))
        fail(ShellError, QString());
}

bool Manager::isCurrent(const std::shared_ptr<Run>& run) const
{
    return run == m_run;
}

void Manager::fail(Error error, const QString& description)
{
    m_failedPatch = m_patch;
    m_log.error(errorDescription(error) + ", description: " + description);
    addEvent("Update", "Failed",
             QString("SoftwareUpdate::Manager: %1 error, description: %2").arg(errorDescription(error), description));
    reset();
    emit updateFailed(error, description);
}

void Manager::reset()
{
    cancel();
    m_patch = Patch();
    setState(NoUpdateState);
    const QString directory = workDirectory();
    if (directory.isEmpty())
        return;
    // The extraction still writes there; its end removes the folder.
    if (m_extracting)
        m_removeWorkDirectoryAfterExtraction = true;
    else
        removeWorkDirectory(directory);
}

void Manager::setState(State state)
{
    if (m_state == state)
        return;
    m_state = state;
    emit stateChanged();
}

QString errorDescription(Manager::Error error)
{
    switch (error) {
    case Manager::CancelError:
        return "operation canceled";
    case Manager::AppcastNetworkError:
        return "update info download failed";
    case Manager::AutoUrlNetworkError:
        return "update download failed";
    case Manager::ParseError:
        return "update info parsing error";
    case Manager::AutoUrlError:
        return "update link is missing";
    case Manager::FileSystemError:
        return "cannot create files or folders";
    case Manager::DecompressError:
        return "failed to extract archive";
    case Manager::NoAdminRightsError:
        return "insufficient permissions";
    case Manager::ShellError:
        return "failed running installer";
    case Manager::PatchFormatError:
        return "failed preparing shell command";
    }
    return QString();
}

} // namespace SoftwareUpdate
