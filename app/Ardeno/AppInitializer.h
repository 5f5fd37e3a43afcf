#pragma once

#include <AppUtils/startup/QmlAppInitializer.h>

namespace Ardeno::Qml {

/// The product family's layer of the start-up: its QML modules, the advertisement and the recommendation
/// statistics. It needs `Ardeno::ApplicationLinks` installed.
class AppInitializer : public AppUtils::Qml::AppInitializer
{
public:
    using AppUtils::Qml::AppInitializer::AppInitializer;

protected:
    void initLogging() override { initSpecificLogging(); }
    void initFamilyQml() override;
    void initSpecificSingletons() override;

    /// Where a product adds to each of the steps above. It comes after the family.
    virtual void initSpecificLogging() {}
    virtual void initApplicationQml() {}
    virtual void initApplicationSingletons() {}
};

} // namespace Ardeno::Qml
