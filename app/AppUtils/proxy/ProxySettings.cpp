#include <AppUtils/proxy/ProxySettings.h>

#include <Base/core/SettingsWriter.h>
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
/// What a missing type reads as.
constexpr int noType = -1;

void upgradeKeys()
{
    const int version = Base::SettingsWriter::value(versionKey, 0).toInt();
    if (version == currentVersion)
        return;

    // The types used to be numbered from 1.
    const int type = Base::SettingsWriter::value(typeKey, noType).toInt();
    if (version < currentVersion && type != noType && type != static_cast<int>(ProxyViewModel::ProxyType::Http))
        Base::SettingsWriter::setValue(typeKey, type - 1);
    Base::SettingsWriter::setValue(versionKey, currentVersion);
}

std::string storedText(const char* key)
{
    return Base::SettingsWriter::value(key).toString().trimmed().toStdString();
}

/// Writing an equal value would still rewrite the file.
void storeIfChanged(const char* key, const QVariant& value)
{
    // As text: the file gives every value back as text. A missing key reads as empty.
    if (Base::SettingsWriter::value(key).toString() != value.toString())
        Base::SettingsWriter::setValue(key, value);
}

} // namespace

ProxySettings::ProxySettings(std::shared_ptr<corvane::http::HttpConnectionSettings> connectionSettings,
                             const QList<ProxyViewModel::ProxyType>& offeredTypes)
    : m_connectionSettings(std::move(connectionSettings)), m_proxy(std::make_unique<ProxyViewModel>(offeredTypes))
{
    connect(proxy(), &ProxyViewModel::proxyChanged, this, &ProxySettings::onProxyChanged);
    connect(proxy(), &ProxyViewModel::proxyEnabledChanged, this, &ProxySettings::onProxyEnabledChanged);
    connect(&ProxyPassword::instance(), &ProxyPassword::answered, this, &ProxySettings::onPasswordAnswered);
}

ProxySettings::~ProxySettings()
{
    proxy()->disconnect(this);
}

void ProxySettings::migrate()
{
    upgradeKeys();

    // Read first: a new proxy arrives switched on, which is stored at once.
    const bool enabled = Base::SettingsWriter::value(enabledKey, false).toBool();
    const corvane::http::HttpProxySettings stored = loadProxy();
    m_proxy->setPasswordState(passwordState());
    m_proxy->setProxy(stored);
    // A proxy that cannot be used stays switched on: nothing may then go around it.
    m_proxy->setEnabled(enabled && !stored.address.empty());
    applyProxy();
}

void ProxySettings::onProxyChanged()
{
    applyProxy();

    storeIfChanged(typeKey, static_cast<int>(m_proxy->proxyType()));
    storeIfChanged(hostKey, m_proxy->host());
    storeIfChanged(portKey, m_proxy->portText());
    storeIfChanged(loginKey, m_proxy->login());
    storePassword(m_proxy->password());
}

void ProxySettings::onProxyEnabledChanged()
{
    storeIfChanged(enabledKey, m_proxy->enabled());
}

void ProxySettings::onPasswordAnswered()
{
    // Loaded again, since the proxy may have been changed meanwhile, here or by another owner of the settings.
    if (ProxyPassword::instance().state() == ProxyPassword::State::Known)
        migrate();
    else
        m_proxy->setPasswordState(passwordState());
    // The answer may change what connections use without changing a value: an override's components must hear of it
    // too, or their requests would wait on.
    onProxyChanged();
}

void ProxySettings::applyProxy()
{
    ProxyViewModel::applyApplicationProxy(m_proxy->enabled() ? proxy() : nullptr);
    m_connectionSettings->setProxy(m_proxy->proxySettings());
}

corvane::http::HttpProxySettings ProxySettings::loadProxy()
{
    // A stored proxy is kept as it is, even when it cannot be used: its issue says why.
    if (storedText(hostKey).empty())
        return {};
    return {.type = ProxyViewModel::typeOf(Base::SettingsWriter::value(typeKey).toInt()),
            .address = storedText(hostKey),
            .port = storedText(portKey),
            .user = storedText(loginKey),
            .password = storedText(loginKey).empty() ? std::string() : loadPassword().toStdString()};
}

QString ProxySettings::loadPassword()
{
    ProxyPassword& password = ProxyPassword::instance();
    if (const QVariant plain = Base::SettingsWriter::value(passwordKey); plain.isValid()) {
        password.write(plain.toString()); // Left by an older release.
        return plain.toString();
    }
    // Somebody who has no proxy login is not to be asked to unlock the keyring.
    password.read();
    return password.value();
}

ProxyPassword::State ProxySettings::passwordState()
{
    return storedText(loginKey).empty() ? ProxyPassword::State::Known : ProxyPassword::instance().state();
}

void ProxySettings::storePassword(const QString& password)
{
    ProxyPassword& stored = ProxyPassword::instance();
    // An empty password may only be one that is not read yet.
    if (password == stored.value() || (password.isEmpty() && stored.state() != ProxyPassword::State::Known))
        return;
    stored.write(password);
}

} // namespace AppUtils::Qml
