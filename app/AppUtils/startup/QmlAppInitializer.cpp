#include <AppUtils/startup/QmlAppInitializer.h>

#include <AppUtils/agreement/Manager.h>
#include <AppUtils/main/MainViewModel.h>
#include <AppUtils/settings/SettingsFile.h>
#include <AppUtils/startup/CommandLineOptions.h>
#include <AppUtils/startup/ScreenLog.h>
#include <Base/core/Application.h>
#include <Base/core/ProgramEnd.h>
#include <Base/log/Log.h>
#include <Feedback/analytics/Analytics.h>
#include <Gui/qml/MetaTypeInit.h>
#include <Mvvm/Dialog.h>
#include <Mvvm/FileChoosers.h>
#include <Platform/EndSignals.h>
#include <corvane/webengine/EngineAvailability.h>

#include <QGuiApplication>
#include <QLoggingCategory>
#include <QWindow>

#include <cstring>

namespace AppUtils::Qml {
namespace {

using Mvvm::Qml::Dialog;

/// Lets the main window appear first, for the agreement to be centred on it.
constexpr std::chrono::milliseconds agreementDelay{100};
/// As a shell gives the exit code of a program that a signal ended.
constexpr int endSignalExitBase = 128;
void checkAgreement()
{
    if (!Agreement::Manager::instance()->check())
        Base::ProgramEnd::ask();
}

/// The window goes on without the web engine; the user learns why logging in and some downloads fail.
void reportMissingWebEngine()
{
    const QString reason = QString::fromStdString(corvane::webengine::whyEngineCannotStart());
    if (reason.isEmpty())
        return;
    Base::Log::error("WebEngine", "The web engine cannot start: " + reason);
    if (const Dialog* host = Dialog::instance())
        host->showMessageDialog(
            QObject::tr("The built-in web browser cannot start"), Dialog::WarningIcon, QString(), {}, 0, 0,
            QObject::tr("%1 Until it can, logging in and the downloads that need the browser will fail.").arg(reason));
}

/// The end's waits may take the whole deadline while a disk or a peer holds them, and the window's thread paints no
/// more: its windows go from the screen first, rather than stand there frozen.
void hideWindows()
{
    for (QWindow* window : QGuiApplication::topLevelWindows())
        window->hide();
}

} // namespace

AppInitializer::AppInitializer(const QString& mainViewUrl, const ApplicationInfo& info,
                               corvane::http::HttpApplicationContext& httpContext,
                               std::shared_ptr<corvane::http::HttpRequestsPool> requestsPool,
                               const QString& dialogDirectory)
    : AppUtils::AppInitializer(info, httpContext, std::move(requestsPool)),
      m_mainViewUrl(mainViewUrl),
      m_dialogDirectory(dialogDirectory)
{}

AppInitializer::~AppInitializer() = default;

QList<QCommandLineOption> AppInitializer::commandLineOptions() const
{
    return specificCommandLineOptions() << Options::opengl;
}

void AppInitializer::initBeforeApplication()
{
    applyOpenGlOption();
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts); // The web engine insists.
    // With OpenGL, Qt Quick's render thread saves the shaders it has compiled through a file that it syncs to the disk,
    // and the window's end waits for that thread: on a disk that has stopped answering, the program would never end.
    // The few shaders of the window are compiled again at each start instead.
    QCoreApplication::setAttribute(Qt::AA_DisableShaderDiskCache);
    QLoggingCategory::setFilterRules("qt.scenegraph.general=true\nqt.gui.icc=false");
    QGuiApplication::setQuitOnLastWindowClosed(false); // The dialog host decides when to quit.
    QGuiApplication::setHighDpiScaleFactorRoundingPolicy(Qt::HighDpiScaleFactorRoundingPolicy::PassThrough);
}

void AppInitializer::initQml()
{
    Dialog::addImportPath(Base::Qml::importPath);
    Dialog::addImportPath(Gui::Qml::importPath);
    initFamilyQml();
    Mvvm::Qml::FileChoosers::keepDialogStateInMemory();
    m_dialogHost.reset(Dialog::createInstance(m_dialogDirectory));
}

int AppInitializer::execMainWindow(MainServices services)
{
    const std::unique_ptr<MainViewModel> viewModel = createMainViewModel(std::move(services));
    showMainWindow(*viewModel);
    QObject::connect(Base::Application::instance(), &Base::Application::messageAvailable, viewModel.get(),
                     &MainViewModel::receiveAlert);
    QTimer::singleShot(agreementDelay, qApp, &checkAgreement);
    QTimer::singleShot(agreementDelay, qApp, &reportMissingWebEngine);
    QTimer::singleShot(agreementDelay, qApp, &reportUnreadableSettingsFile);
    trackScreens();
    // Asked to end by the desktop, the program ends as after its Quit, without a question.
    const Platform::EndSignals endSignals([](int signal) {
        Base::Log::info("start", QString("Ending on signal %1 (%2)").arg(signal).arg(strsignal(signal)));
        Base::ProgramEnd::ask(endSignalExitBase + signal);
    });

    Base::Log::trace("start", "Application execution has started");
    const int exitCode = QApplication::exec();
    // Begun as the end was asked, or, for an end that Qt itself asked, now: whatever the end waits for from here on,
    // peers and disks together, it waits for as long as the end's deadline, and the process is gone by its bound.
    Base::ProgramEnd::begin(exitCode);
    hideWindows();
    Base::Log::trace("start", "Application execution has ended");
    m_dialogHost->releaseMainWindowViewModel();
    return exitCode;
}

void AppInitializer::applyOpenGlOption() const
{
    const QString mode = optionValue(Options::opengl);
    if (mode == "desktop")
        QCoreApplication::setAttribute(Qt::AA_UseDesktopOpenGL);
    else if (mode == "es")
        QCoreApplication::setAttribute(Qt::AA_UseOpenGLES);
    else if (mode == "software")
        QCoreApplication::setAttribute(Qt::AA_UseSoftwareOpenGL);
}

void AppInitializer::showMainWindow(MainViewModel& viewModel)
{
    try {
        m_dialogHost->showDialog(m_mainViewUrl, &viewModel, Dialog::MainWindow, /*parent=*/nullptr,
                                 /*hideView=*/viewModel.startsHidden());
    } catch (const std::exception& error) {
        reportShowFailed(error.what());
        throw;
    }
}

void AppInitializer::reportShowFailed(const QString& text) const
{
    Feedback::Analytics::addEvent("Dialog", "ShowFailed", text);
    Base::Log::error("ShowFailed", text);
    // A message box of widgets, as no view can be made to tell it; the program ends once it is closed.
    m_dialogHost->showMessageDialog(
        QObject::tr("%1 cannot show its window and stops.").arg(QCoreApplication::applicationName()),
        Dialog::CriticalIcon, QString(), {}, 0, 0, QObject::tr("Its views cannot be loaded:\n%1").arg(text.trimmed()));
}

} // namespace AppUtils::Qml
