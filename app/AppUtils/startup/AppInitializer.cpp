#include <AppUtils/startup/AppInitializer.h>

#include <AppUtils/DataFolder.h>
#include <AppUtils/agreement/Manager.h>
#include <AppUtils/startup/ApplicationDirectories.h>
#include <AppUtils/startup/CommandLineOptions.h>
#include <Base/core/Application.h>
#include <Base/log/Log.h>
#include <Base/system/CrashDump.h>
#include <Base/system/UrlScheme.h>
#include <Feedback/analytics/ABTesting.h>
#include <Feedback/analytics/Analytics.h>
#include <Feedback/analytics/ClientId.h>
#include <Feedback/analytics/RunLogger.h>
#include <Feedback/links/Links.h>
#include <Feedback/links/UrlParams.h>
#include <Gui/Translator.h>
#include <Gui/system/SystemNotificationCenter.h>
#include <corvane/http/requests/HttpRequestsPool.h>

#include <QIcon>
#include <QLoggingCategory>
#include <QQuickItem>

namespace AppUtils {

AppInitializer::AppInitializer(const ApplicationInfo& info, corvane::http::HttpApplicationContext& httpContext,
                               std::shared_ptr<corvane::http::HttpRequestsPool> requestsPool)
    : m_info(info), m_httpContext(httpContext), m_requestsPool(std::move(requestsPool))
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
    Base::Log::info(QString("args: %1").arg(arguments.join(' ')));
    Base::Log::info(QString("app settings path: %1").arg(QSettings().fileName()));
    startCrashReporting();
    initLanguage();

    m_application->initSingleInstance(m_info.singleInstanceKey, /*installHandler=*/true);
    if (m_application->isRunning()) {
        m_application->sendMessage(arguments.join(' '));
        return EXIT_SUCCESS;
    }

    QTimer::singleShot(0, m_application.get(), &Gui::SystemNotificationCenter::authorize);
    initAnalytics();
    Feedback::ABTesting::create();
    QCoreApplication::addLibraryPath(QCoreApplication::applicationDirPath());
    initQml();
    return runApplication();
}

QString AppInitializer::optionValue(const QCommandLineOption& option, const QString& fallback) const
{
    return m_parser.isSet(option) ? m_parser.value(option) : fallback;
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
}

void AppInitializer::createApplication(int& argc, char** argv)
{
    m_application = std::make_unique<Base::Application>(argc, argv);
    QCoreApplication::setOrganizationName(m_info.organizationName);
    QCoreApplication::setApplicationName(m_info.applicationName);
    QCoreApplication::setApplicationVersion(m_info.version);
    QGuiApplication::setDesktopFileName(m_info.applicationId);
    QGuiApplication::setWindowIcon(QIcon(m_info.windowIconPath));
}

void AppInitializer::applyLogOption()
{
    Base::Log::initialize(optionValue(Options::log).split(';'));
    m_crashAttachments.push_back(Base::Log::logFilePath());
    initLogging();
}

void AppInitializer::startCrashReporting()
{
    const Feedback::Links& links = *Feedback::Links::instance();
    if (const QString database = dataFolderPath("../crashdb"); database.isEmpty())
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
    Feedback::Analytics::create(m_requestsPool, /*trackingId=*/QString(), Feedback::clientId(), m_info.applicationName,
                                versionWithEdition(), Feedback::Analytics::CorvaneBackend);
}

void AppInitializer::initCommonSingletons()
{
    Agreement::Manager::create(m_info.applicationId, "eula", m_info.agreementVersion);
    Feedback::RunLogger::logRun(/*openInstallPage=*/true, /*sendStatistics=*/true, Agreement::Manager::instance());
    ApplicationDirectories::registerCurrent();
    Base::UrlScheme::create(m_info.urlScheme, m_info.applicationName);
    initSpecificSingletons();
}

int AppInitializer::runApplication()
{
    initBeforeRun();
    initCommonSingletons();

    MainServices services{.requestsPool = m_requestsPool};
    return execMainWindow(std::move(services));
}

} // namespace AppUtils
