#pragma once

#include <AppUtils/proxy/ProxySettings.h>

#include <memory>

namespace corvane::dravelin {
class ApplicationContext;
}

namespace Dravelin::ViewModel {

/// The user's proxy, offered as an HTTPS proxy only, and handed to the core as well as to Qt and the HTTP client.
/// GUI thread only.
class ProxySettings : public AppUtils::Qml::ProxySettings
{
public:
    explicit ProxySettings(std::shared_ptr<corvane::http::HttpConnectionSettings> connectionSettings);

    /// Gives a core that has just been built the stored proxy, even when that equals the one already applied.
    void applyToContext(std::weak_ptr<corvane::dravelin::ApplicationContext> context);

protected:
    void onProxyChanged() override;

private:
    void handToContext();

    std::weak_ptr<corvane::dravelin::ApplicationContext> m_context;
};

} // namespace Dravelin::ViewModel
