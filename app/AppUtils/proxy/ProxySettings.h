#pragma once

#include <AppUtils/proxy/ProxyViewModel.h>

namespace corvane::http {
class HttpConnectionSettings;
}

namespace AppUtils::Qml {

/// Stores the user's proxy, the password in `Platform::SecretStore` and the rest in the settings, and applies every
/// change to Qt and to the HTTP client. The password is read off the GUI thread: until it comes the HTTP client's
/// requests that must go through the proxy wait for it, and Qt's connections go nowhere, as do all of them for good
/// when the stored proxy cannot be used (see `ProxyViewModel::issue`). Stored values are never dropped for being
/// unusable. GUI thread only.
class ProxySettings : public QObject
{
    Q_OBJECT
    Q_PROPERTY(AppUtils::Qml::ProxyViewModel* proxy READ proxy NOTIFY proxyChanged)

public:
    explicit ProxySettings(std::shared_ptr<corvane::http::HttpConnectionSettings> connectionSettings,
                           const QList<ProxyViewModel::ProxyType>& offeredTypes = {ProxyViewModel::ProxyType::Http,
                                                                                   ProxyViewModel::ProxyType::Socks5});
    ~ProxySettings() override;

    ProxyViewModel* proxy() const { return m_proxy.get(); }

    /// Upgrades what older releases stored, then loads the proxy and applies it, asking for the password if it has a
    /// login. Call it once, after construction. `onProxyChanged` runs only if the stored proxy differs from the view
    /// model's, and again once the password comes.
    void migrate();

signals:
    /// Never emitted: the view model is not replaced.
    void proxyChanged();

protected slots:
    /// Applies and stores the proxy. An override hands it to its own components first, then calls this.
    virtual void onProxyChanged();
    void onProxyEnabledChanged();

private slots:
    void onPasswordAnswered();

private:
    void applyProxy();
    corvane::http::HttpProxySettings loadProxy();
    QString loadPassword();
    static ProxyPassword::State passwordState();
    void storePassword(const QString& password);

    const std::shared_ptr<corvane::http::HttpConnectionSettings> m_connectionSettings;
    const std::unique_ptr<ProxyViewModel> m_proxy;
};

} // namespace AppUtils::Qml
