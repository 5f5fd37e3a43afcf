#pragma once

#include <Ardeno/AppInitializer.h>

namespace Pelmora {

/// The application's layer of the start-up: its links, views, network monitor and main view model.
class AppInitializer : public Ardeno::Qml::AppInitializer
{
public:
    AppInitializer(const QString& mainViewUrl, const ApplicationInfo& info,
                   corvane::http::HttpApplicationContext& httpContext,
                   std::shared_ptr<corvane::http::HttpRequestsPool> requestsPool);

protected:
    QList<QCommandLineOption> specificCommandLineOptions() const override;
    void initApplicationQml() override;
    void initApplicationSingletons() override;
    std::unique_ptr<AppUtils::Qml::MainViewModel> createMainViewModel(AppUtils::MainServices services) override;
};

} // namespace Pelmora
