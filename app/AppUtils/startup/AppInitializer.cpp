#include <AppUtils/startup/AppInitializer.h>

#include <AppUtils/DataFolder.h>
#include <AppUtils/agreement/Manager.h>
#include <AppUtils/proxy/ProxySettings.h>
#include <AppUtils/settings/SettingsFile.h>
#include <AppUtils/startup/ApplicationDirectories.h>
#include <AppUtils/startup/CommandLineOptions.h>
#include <Base/core/Application.h>
#include <Base/core/ProgramEnd.h>
#include <Base/core/SettingsWriter.h>
#include <Base/log/Log.h>
#include <Base/system/CrashDump.h>
#include <Base/system/Platform.h>
#include <Base/system/Region.h>
#include <Base/system/UrlScheme.h>
#include <Feedback/analytics/ABTesting.h>
#include <Feedback/analytics/Analytics.h>
#include <Feedback/analytics/ClientId.h>
#include <Feedback/analytics/RunLogger.h>
#include <Feedback/links/Links.h>
#include <Feedback/links/UrlParams.h>
#include <Feedback/messages/MessageCenter.h>
#include <Feedback/news/NewsCenter.h>
#include <Gui/Translator.h>
#include <Gui/accessibility/AccessibilityBridge.h>
#include <Gui/system/CursorBlinkTimeout.h>
#include <Gui/system/SystemNotificationCenter.h>
#include <Platform/Bus.h>
#include <SoftwareUpdate/install/Installer.h>
#include <SoftwareUpdate/install/InstallerController.h>
#include <SoftwareUpdate/install/Parameters.h>
#include <SoftwareUpdate/manager/Manager.h>
#include <SoftwareUpdate/manager/ManagerController.h>
#include <SoftwareUpdate/view/DownloadView.h> // The controllers' window getters need the whole types.
#include <SoftwareUpdate/view/UpdateView.h>
#include <corvane/Addresses.h>
#include <corvane/http/context/HttpApplicationContext.h>
#include <corvane/http/requests/HttpRequestsPool.h>
#include <corvane/utils/LoggableText.h>

#include <QFileInfo>
#include <QIcon>
#include <QLoggingCategory>
#include <QQuickItem>
#include <QThread>
#include <QUrl>

#include <cstdio>

namespace AppUtils {
namespace {

/// The installer that started this run may still hold the single-instance channel for so long.
constexpr unsigned long afterUpdateWaitSeconds = 2;

} // namespace

AppInitializer::AppInitializer(const ApplicationInfo& info, corvane::http::HttpApplicationContext& httpContext,
                               std::shared_ptr<corvane::http::HttpRequestsPool> requestsPool,
                               std::chrono::milliseconds runningCopyPatience)
    : m_info(info),
      m_httpContext(httpContext),
      m_requestsPool(std::move(requestsPool)),
      m_runningCopyPatience(runningCopyPatience)
{}

AppInitializer::~AppInitializer()
{
    // An item cannot be destroyed once the application object has begun to go.
    if (m_application)
        qDeleteAll(m_application->findChildren<QQuickItem*>(Qt::FindDirectChildrenOnly));
    m_requestsPool->stop();
    Base::Log::shutdown();
}

int AppInitializer::run(int& argc, char** argv)
{
    const QStringList arguments = Base::Application::commandLineArguments(argc);
    parseCommandLine(arguments);
    QLoggingCategory::setFilterRules("qt.gui.icc=false");
    initBeforeApplication();
    createApplication(argc, argv);

    applyLogOption();
    QStringList loggedArguments;
    for (const QString& argument : arguments)
        loggedArguments << QString::fromStdString(corvane::loggableText(argument.toStdString()));
    Base::Log::info(QString("args: %1").arg(loggedArguments.join(' ')));
    Base::Log::info(QString("app settings path: %1").arg(Base::SettingsWriter::fileName()));
    initLanguage();
    if (m_updateParameters->isUpdated()) {
        Base::Log::info("updated successfully");
        QThread::sleep(afterUpdateWaitSeconds);
    }

    m_application->initSingleInstance(m_info.singleInstanceKey, /*installHandler=*/true);
    // The installer must run even while the old version is still ending.
    if (!m_updateParameters->isInstall() && m_application->isRunning()) {
        if (m_application->sendMessage(arguments.join(' ')))
            return handOverToRunningCopy();
        // The running copy is on its way out: this start opens its own window once it has gone.
        if (!m_application->claimOnceOwnerEnds()) {
            Base::Log::error("The running copy of the program neither took the start's arguments nor ended");
            return EXIT_FAILURE;
        }
    }
    // Only after the hand-over: the proxy's password is a secret, and the keyring is asked for it.
    applyStoredProxy();
    startCrashReporting();

    QTimer::singleShot(0, m_application.get(), &Gui::SystemNotificationCenter::authorize);
    initAnalytics();
    Feedback::ABTesting::create();
    QCoreApplication::addLibraryPath(QCoreApplication::applicationDirPath());
    initQml();
    return m_updateParameters->isInstall() ? runUpdate() : runApplication();
}

int AppInitializer::handOverToRunningCopy()
{
    // A running copy reads its messages several times a second for as long as its event loop runs.
    constexpr std::chrono::milliseconds pollInterval{50};
    const auto deadline = std::chrono::steady_clock::now() + m_runningCopyPatience;
    while (!m_application->messageTaken() && std::chrono::steady_clock::now() < deadline)
        QThread::msleep(pollInterval.count());
    if (m_application->messageTaken())
        return EXIT_SUCCESS;

    const QString name = QCoreApplication::applicationName();
    const QString text = QString("%1 is running already but gives no answer: it may still be ending after its window "
                                 "has closed. Wait until it has ended, or end it, then start %1 again.")
                             .arg(name);
    Base::Log::error("start", text);
    std::fprintf(stderr, "%s\n", qPrintable(text));
    return EXIT_FAILURE;
}

QString AppInitializer::optionValue(const QCommandLineOption& option, const QString& fallback) const
{
    return m_parser.isSet(option) ? m_parser.value(option) : fallback;
}

QString AppInitializer::urlOptionValue(const QCommandLineOption& option, const QString& fallback) const
{
    const QString value = optionValue(option, fallback);
    // A plain path, which the help allows beside a URL, names a local file.
    if (!m_parser.isSet(option) || value.isEmpty() || !QUrl(value).scheme().isEmpty())
        return value;
    return QUrl::fromLocalFile(QFileInfo(value).absoluteFilePath()).toString(QUrl::FullyEncoded);
}

QString AppInitializer::versionWithEdition() const
{
    return m_info.editionSuffix.isEmpty() ? m_info.version : m_info.version + '/' + m_info.editionSuffix;
}

std::shared_ptr<QFile> AppInitializer::openLogFile(const QString& fileName)
{
    auto file = std::make_shared<QFile>(dataFolderPath(fileName));
    if (!file->open(QIODevice::Append) && !file->open(QIODevice::WriteOnly))
        return nullptr;
    m_crashAttachments.push_back(file->fileName());
    return file;
}

void AppInitializer::parseCommandLine(const QStringList& arguments)
{
    // Otherwise "-lg" would be "-l" with the value "g".
    m_parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    m_parser.addHelpOption();
    m_parser.addVersionOption();
    m_parser.addOptions(commandLineOptions());
    m_parser.addOptions({Options::messages, Options::appcast, Options::locale, Options::log, Options::news});
    // The result does not count: the options unknown here may be those of another component.
    m_parser.parse(arguments);
    m_updateParameters = QSharedPointer<SoftwareUpdate::Parameters>::create(arguments);
}

void AppInitializer::createApplication(int& argc, char** argv)
{
    m_application = std::make_unique<Base::Application>(argc, argv);
    // The main window's search field has the keyboard from the start: a program left at rest would draw its window
    // again at every blink.
    m_cursorBlink = std::make_unique<Gui::CursorBlinkTimeout>();
    // Asked at once, so that the buses answer while the rest of the start runs: the first window waits for what the
    // accessibility bus's peers have not answered by then.
    Platform::Bus::connection(QDBusConnection::SessionBus);
    Gui::AccessibilityBridge::begin();
    QCoreApplication::setOrganizationName(m_info.organizationName);
    QCoreApplication::setApplicationName(m_info.applicationName);
    QCoreApplication::setApplicationVersion(m_info.version);
    checkSettingsFile();
    QGuiApplication::setDesktopFileName(m_info.applicationId);
    QGuiApplication::setWindowIcon(QIcon(m_info.windowIconPath));
}

void AppInitializer::applyLogOption()
{
    Base::Log::initialize(optionValue(Options::log).split(';'));
    m_crashAttachments.push_back(Base::Log::logFilePath());
    initLogging();
}

void AppInitializer::applyStoredProxy()
{
    // The settings view model takes the proxy over later; the requests of the start, and the components that copy
    // the HTTP context meanwhile, must already go through it, or go nowhere while its password is being read.
    m_storedProxy = std::make_unique<Qml::ProxySettings>(m_httpContext.settings());
    m_storedProxy->migrate();
}

void AppInitializer::startCrashReporting()
{
    const Feedback::Links& links = *Feedback::Links::instance();
    if (const QString database = programFolderPath("crashdb"); database.isEmpty())
        qCritical("Crash reporting is off: there is no data folder");
    else
        Base::CrashDump::start(database, links.crashUploadUrl(), m_crashAttachments);
    Base::CrashDump::updateSettings(m_requestsPool, links.crashSettingsUrl());
}

void AppInitializer::initLanguage()
{
    Gui::Translator::createInstance(m_info.translationPrefix, optionValue(Options::locale));
    Feedback::UrlParams::create(m_info.linkSource, Gui::Translator::instance()->currentLanguage(),
                                Feedback::Analytics::affiliateId());
}

void AppInitializer::initAnalytics()
{
    // Without the maker's servers the hits are only logged.
    const Feedback::Analytics::Backends backends =
        corvane::addresses::makerDomainIsSet ? Feedback::Analytics::CorvaneBackend : Feedback::Analytics::Backends();
    Feedback::Analytics::create(m_requestsPool, /*trackingId=*/QString(), Feedback::clientId(), m_info.applicationName,
                                versionWithEdition(), backends);
}

void AppInitializer::initCommonSingletons()
{
    Agreement::Manager::create(m_info.applicationId, "eula", m_info.agreementVersion);
    const bool openInstallPage = corvane::addresses::makerDomainIsSet && !m_updateParameters->isUpdated();
    Feedback::RunLogger::logRun(openInstallPage, /*sendStatistics=*/true, Agreement::Manager::instance());
    ApplicationDirectories::registerCurrent();
    if (!Feedback::NewsCenter::isCreated())
        Feedback::NewsCenter::create(m_requestsPool,
                                     urlOptionValue(Options::news, Feedback::Links::instance()->newsUrl()));
    Base::UrlScheme::create(m_info.urlScheme, m_info.applicationName);
    initSpecificSingletons();
}

std::unique_ptr<SoftwareUpdate::ManagerController>
AppInitializer::createManagerController(QSharedPointer<SoftwareUpdate::Manager> manager, const QString& homePageUrl,
                                        const QString& troubleshootingUrl)
{
    return std::make_unique<SoftwareUpdate::ManagerController>(std::move(manager), homePageUrl, troubleshootingUrl);
}

std::unique_ptr<SoftwareUpdate::InstallerController>
AppInitializer::createInstallerController(QSharedPointer<SoftwareUpdate::Installer> installer,
                                          const QString& homePageUrl, const QString& troubleshootingUrl)
{
    return std::make_unique<SoftwareUpdate::InstallerController>(std::move(installer), homePageUrl, troubleshootingUrl);
}

int AppInitializer::runApplication()
{
    initBeforeRun();
    initCommonSingletons();

    const Feedback::Links& links = *Feedback::Links::instance();
    MainServices services{
        .updateManager = createUpdateManager(), .requestsPool = m_requestsPool, .messageCenter = createMessageCenter()};
    // Deleted before the manager, whose destructor starts a staged installer.
    std::unique_ptr<SoftwareUpdate::ManagerController> controller =
        createManagerController(services.updateManager, links.homePageUrl(), links.updateTroubleshootingUrl());
    const int exitCode = execMainWindow(services);
    controller.reset();
    return exitCode;
}

int AppInitializer::runUpdate()
{
    Base::Log::trace("start", "AppInitializer::runUpdate has started");
    auto installer = QSharedPointer<SoftwareUpdate::Installer>::create(m_updateParameters, m_info.installerProductGuid);
    QObject::connect(installer.data(), &SoftwareUpdate::Installer::quitRequested, qApp,
                     [] { Base::ProgramEnd::ask(); });
    const Feedback::Links& links = *Feedback::Links::instance();
    std::unique_ptr<SoftwareUpdate::InstallerController> controller =
        createInstallerController(installer, links.homePageUrl(), links.updateTroubleshootingUrl());
    installer->install();
    const int exitCode = QApplication::exec();
    controller.reset();
    return exitCode;
}

QSharedPointer<SoftwareUpdate::Manager> AppInitializer::createUpdateManager() const
{
    const QString appcast = urlOptionValue(Options::appcast, Feedback::Links::instance()->appcastUrl());
    return QSharedPointer<SoftwareUpdate::Manager>::create(m_info.applicationId, QCoreApplication::applicationName(),
                                                           QCoreApplication::applicationVersion(), appcast,
                                                           m_httpContext);
}

std::shared_ptr<Feedback::MessageCenter> AppInitializer::createMessageCenter() const
{
    Feedback::MessageCenter::Settings settings{
        .messagesUrl = urlOptionValue(Options::messages, Feedback::Links::instance()->messagesUrl()),
        .shortName = m_info.productWord,
        .installation = {.version = m_info.version,
                         .platform = Base::Platform::buildPlatform(),
                         .countryCode = Base::systemCountryCode(),
                         .launchCount = Feedback::RunLogger::runCount()}};
    return std::make_shared<Feedback::MessageCenter>(std::move(settings), m_requestsPool);
}

} // namespace AppUtils
