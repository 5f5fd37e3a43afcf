#pragma once

#include <AppUtils/startup/AppInitializer.h>

namespace Mvvm::Qml {
class Dialog;
}

namespace AppUtils::Qml {

class MainViewModel;

/// The layer of the start-up that knows QML: import paths, the dialog host, the main window and the event loop.
class AppInitializer : public AppUtils::AppInitializer
{
public:
    /// File choosers first open in `dialogDirectory`, or in Documents if it is empty.
    AppInitializer(const QString& mainViewUrl, const ApplicationInfo& info,
                   corvane::http::HttpApplicationContext& httpContext,
                   std::shared_ptr<corvane::http::HttpRequestsPool> requestsPool, const QString& dialogDirectory);
    /// Closes every window.
    ~AppInitializer() override;

protected:
    QList<QCommandLineOption> commandLineOptions() const override;
    void initBeforeApplication() override;
    void initQml() override;
    int execMainWindow(MainServices services) override;

    virtual QList<QCommandLineOption> specificCommandLineOptions() const { return {}; }
    /// Adds import paths and context components to the dialog host, which does not exist yet.
    virtual void initFamilyQml() = 0;
    virtual std::unique_ptr<MainViewModel> createMainViewModel(MainServices services) = 0;

private:
    void applyOpenGlOption() const;
    void showMainWindow(MainViewModel& viewModel);
    /// Logs why the main window cannot be shown, and tells the user in a message.
    void reportShowFailed(const QString& text) const;

    const QString m_mainViewUrl;
    const QString m_dialogDirectory;
    std::unique_ptr<Mvvm::Qml::Dialog> m_dialogHost;
};

} // namespace AppUtils::Qml
