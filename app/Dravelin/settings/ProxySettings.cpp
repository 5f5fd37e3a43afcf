#include <Dravelin/settings/ProxySettings.h>

#include <corvane/downloader/ApplicationContext.h>

namespace Dravelin::ViewModel {

ProxySettings::ProxySettings(std::shared_ptr<corvane::http::HttpConnectionSettings> connectionSettings)
    : AppUtils::Qml::ProxySettings(std::move(connectionSettings), {AppUtils::Qml::ProxyViewModel::ProxyType::Http})
{
    connect(proxy(), &AppUtils::Qml::ProxyViewModel::proxyEnabledChanged, this, &ProxySettings::handToContext);
}

void ProxySettings::applyToContext(std::weak_ptr<corvane::dravelin::ApplicationContext> context)
{
    m_context = std::move(context);
    migrate();
    // `migrate` announces only a proxy that differs from the one loaded before; a new core has none yet.
    handToContext();
}

void ProxySettings::onProxyChanged()
{
    handToContext();
    AppUtils::Qml::ProxySettings::onProxyChanged();
}

void ProxySettings::handToContext()
{
    if (const auto context = m_context.lock())
        context->setProxySettings(proxy()->proxySettings());
}

} // namespace Dravelin::ViewModel
