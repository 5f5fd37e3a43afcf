/*
 * Does the product family's share of the start-up, and ends both of its steps with a hook for the
 * product itself. The QML step prepares import paths and theme; the singleton step sets up
 * advertisements and recommendations.
 */
#include <Ardeno/AppInitializer.h>

#include <Ardeno/ApplicationLinks.h>
#include <Base/log/Log.h>
#include <Feedback/advertisement/Advertisement.h>
#include <Feedback/analytics/ClientId.h>
#include <Feedback/recommendation/RecommendationService.h>
#include <Gui/qml/ThemeFile.h>
#include <Mvvm/Dialog.h>
#include <Notification/MetaTypeInit.h>
#include <corvane/Addresses.h>

namespace Ardeno::Qml {

void AppInitializer::initFamilyQml()
{
    using Mvvm::Qml::Dialog;
    for (const char* path : {"qrc:/AppUtils/Qml", Notification::importPath, "qrc:/Vitrel/Qml", "qrc:/ardenobase/Qml"})
        Dialog::addImportPath(path);
    // Chosen before `initQml` creates the dialog host, and before the product's own QML step runs.
    Gui::Qml::ThemeFile::choose(QUrl("qrc:/Vitrel/Qml/corvane/gui/vitrel/Theme.qml"));
    initApplicationQml();
}

void AppInitializer::initSpecificSingletons()
{
    Base::Log::trace("start", "AppInitializer::initSpecificSingletons has started");
    Feedback::Advertisement::create(httpContext(), info().productWord, info().version,
                                    ApplicationLinks::instance()->advertisementUrl());
    // Without a pool the service sends nothing, as it must when the maker's servers do not exist.
    const auto recommendationPool = corvane::addresses::makerDomainIsSet ? requestsPool() : nullptr;
    // The version goes out with its edition here, whereas the advertisements get the plain one.
    Recommendation::RecommendationService::initialize(recommendationPool, Feedback::clientId(),
                                                      QCoreApplication::applicationName(), versionWithEdition());
    // Comes last, so that the product's singletons find both services above already set up.
    initApplicationSingletons();
    Base::Log::trace("start", "AppInitializer::initSpecificSingletons has finished");
}

} // namespace Ardeno::Qml
