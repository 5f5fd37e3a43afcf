/*
 * Fills in this application's part of the start-up by overriding the hooks of the shared
 * initializer. The constructor installs the link provider, and the hooks add a command line
 * option, load the QML resources, set up the singletons and build the main view model. The HTTP
 * context handed to the constructor also serves the network monitor and the view model's
 * connection settings.
 */
#include "AppInitializer.h"

#include "ApplicationLinks.h"
#include "MainViewModel.h"

#include <Base/network/NetworkReachability.h>
#include <Dravelin/settings/Settings.h>
#include <Notification/Center.h>
#include <corvane/Addresses.h>
#include <corvane/http/context/HttpApplicationContext.h>

namespace Pelmora {
namespace {

/// Shipped in the program's audio resources folder.
constexpr char alertSound[] = "alert.mp3";

} // namespace

AppInitializer::AppInitializer(const QString& mainViewUrl, const ApplicationInfo& info,
                               corvane::http::HttpApplicationContext& httpContext,
                               std::shared_ptr<corvane::http::HttpRequestsPool> requestsPool)
    : Ardeno::Qml::AppInitializer(mainViewUrl, info, httpContext, std::move(requestsPool), QString())
{
    Feedback::Links::setInstance(std::make_unique<ApplicationLinks>());
}

QList<QCommandLineOption> AppInitializer::specificCommandLineOptions() const
{
    return {Dravelin::ViewModel::Settings::settingsOption()};
}

void AppInitializer::initApplicationQml()
{
    Dravelin::initQmlResources();
}

void AppInitializer::initApplicationSingletons()
{
    Notification::Center::instance()->setSoundFile(alertSound);
    // A monitor that exists already is kept.
    if (!Base::NetworkReachability::isCreated())
        Base::NetworkReachability::create(httpContext(),
                                          QStringList{QString("https://%1/").arg(corvane::addresses::serviceWebHost)});
}

std::unique_ptr<AppUtils::Qml::MainViewModel> AppInitializer::createMainViewModel(AppUtils::MainServices services)
{
    auto viewModel = std::make_unique<ViewModel::Main>(httpContext().settings(), std::move(services));
    // Called on the finished object, so a virtual call made in it reaches the overrides of
    // `ViewModel::Main`.
    viewModel->initialize();
    return viewModel;
}

} // namespace Pelmora
