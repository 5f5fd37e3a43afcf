#include <AppUtils/proxy/ProxySettings.h>

#include <Base/log/Log.h>
#include <Platform/SecretStore.h>
#include <corvane/http/context/HttpConnectionSettings.h>

namespace AppUtils::Qml {
namespace {

constexpr char versionKey[] = "Proxy/migrationVersion";
constexpr char typeKey[] = "Proxy/proxyType";
constexpr char enabledKey[] = "Proxy/proxyEnabled";
constexpr char hostKey[] = "Proxy/proxyHost";
constexpr char portKey[] = "Proxy/proxyPort";
constexpr char loginKey[] = "Proxy/proxyLogin";
constexpr char passwordKey[] = "Proxy/proxyPassword";

constexpr int currentVersion = 1;

void upgradeKeys()
{
    QSettings settings;
    const int version = settings.value(versionKey, 0).toInt();
    if (version == currentVersion)
        return;

    // The types used to be numbered from 1.
    const int type = settings.value(typeKey, ProxyViewModel::AutoDetect).toInt();
    if (version < currentVersion && type != ProxyViewModel::AutoDetect && type != ProxyViewModel::HTTPS)
        settings.setValue(typeKey, type - 1);
    settings.setValue(versionKey, currentVersion);
}

std::string storedText(const char* key)
{
    return QSettings().value(key).toString().trimmed().toStdString();
}

} // namespace

ProxySettings::ProxySettings(std::shared_ptr<corvane::http::HttpConnectionSettings> connectionSettings,
                             const QList<ProxyViewModel::ProxyType>& offeredTypes)
    : m_connectionSettings(std::move(connectionSettings)), m_proxy(std::make_unique<ProxyViewModel>(offeredTypes))
{
    connect(proxy(), &ProxyViewModel::proxyChanged, this, &ProxySettings::onProxyChanged);
    connect(proxy(), &ProxyViewModel::proxyEnabledChanged, this, &ProxySettings::onProxyEnabledChanged);
}

ProxySettings::~ProxySettings()
{
    proxy()->disconnect(this);
}

void ProxySettings::migrate()
{
    upgradeKeys();

    // Read first: a new proxy arrives switched on, which is stored at once.
    const bool enabled = QSettings().value(enabledKey, false).toBool();
    m_proxy->setProxy(loadProxy());
    m_proxy->setEnabled(enabled && m_proxy->proxyDefined());
    applyProxy();
}

void ProxySettings::onProxyChanged()
{
    applyProxy();

    QSettings settings;
    settings.setValue(typeKey, static_cast<int>(m_proxy->proxyType()));
    settings.setValue(hostKey, m_proxy->host());
    settings.setValue(portKey, m_proxy->port());
    settings.setValue(loginKey, m_proxy->login());
    storePassword(m_proxy->password());
}

void ProxySettings::onProxyEnabledChanged()
{
    QSettings().setValue(enabledKey, m_proxy->enabled());
}

void ProxySettings::applyProxy()
{
    ProxyViewModel::applyApplicationProxy(m_proxy->enabled() ? proxy() : nullptr);
    m_connectionSettings->setProxy(m_proxy->proxySettings());
}

corvane::http::HttpProxySettings ProxySettings::loadProxy()
{
    const corvane::http::HttpProxySettings stored{.type =
                                                      ProxyViewModel::clientType(QSettings().value(typeKey).toInt()),
                                                  .address = storedText(hostKey),
                                                  .port = storedText(portKey),
                                                  .user = storedText(loginKey),
                                                  .password = loadPassword().toStdString()};
    const bool isUsable =
        !stored.address.empty() && !stored.port.empty() && stored.user.empty() == stored.password.empty();
    return isUsable ? stored : corvane::http::HttpProxySettings();
}

QString ProxySettings::loadPassword()
{
    if (const QVariant plain = QSettings().value(passwordKey); plain.isValid()) {
        storePassword(plain.toString()); // Left by an older release.
        return plain.toString();
    }

    // Somebody who has no proxy is not to be asked to unlock the keyring.
    if (!storedText(hostKey).empty())
        m_storedPassword = Platform::SecretStore().read(passwordKey);
    return m_storedPassword.value_or(QString());
}

void ProxySettings::storePassword(const QString& password)
{
    if (m_storedPassword == password)
        return;
    if (!Platform::SecretStore().write(passwordKey, password))
        return Base::Log::error("ProxySettings", "The proxy password could not be stored");
    m_storedPassword = password;
    QSettings().remove(passwordKey);
}

} // namespace AppUtils::Qml
