/*
 * Holds the proxy record in force and derives from it what the user sees and what connections get.
 * Edits gather in the setup model; `setup` commits them through `setProxy`, which replaces the
 * record, signals the change and refills the editor. `issue` is the central judgement:
 * `proxySettings` for the HTTP client and `applyApplicationProxy` for Qt both ask it, and close
 * the proxy instead of dropping it when something is wrong. The password's state comes from
 * outside through `setPasswordState`, and matters only for a login without a password.
 */
#include <AppUtils/proxy/ProxyViewModel.h>

#include <AppUtils/proxy/SetupProxyViewModel.h>
#include <Base/log/Log.h>
#include <Gui/model/ComboBoxItemData.h>

#include <QCoreApplication>
#include <QNetworkProxy>
#include <QRegularExpression>

#include <optional>

namespace AppUtils::Qml {
namespace {

using corvane::http::HttpProxySettings;
using corvane::http::ProxyType;

bool isSameServer(HttpProxySettings first, const HttpProxySettings& second)
{
    // `first` is a copy, so its switch can be made equal without touching the caller's record.
    first.enabled = second.enabled;
    return first == second;
}

bool isPortNumber(const QString& text)
{
    // The conversion alone would pass over blanks.
    static const QRegularExpression digits(QRegularExpression::anchoredPattern(R"(\+?[0-9]+)"));
    // The conversion sets the upper bound: "65536" overflows and fails, while "+80" and "0" pass
    // both checks.
    bool fits = false;
    text.toUShort(&fits);
    return fits && digits.match(text).hasMatch();
}

/// What each issue tells the user, in the catalogs' context of the views' texts.
constexpr struct
{
    // `NoIssue` has no row, so `problemOf` falls through to an empty text for it.
    ProxyViewModel::Issue issue;
    const char* problem;
} problems[] = {
    {ProxyViewModel::InvalidPort,
     QT_TRANSLATE_NOOP("Texts", "The proxy's port is not a number from 1 to 65535. Nothing is sent until the proxy "
                                "settings are corrected")},
    {ProxyViewModel::ReadingPassword,
     QT_TRANSLATE_NOOP("Texts", "The proxy password is being read from the keyring. Nothing is sent until it comes")},
    {ProxyViewModel::PasswordOutOfReach,
     QT_TRANSLATE_NOOP("Texts", "The keyring did not give the proxy password. Please enter it in the proxy settings")},
    {ProxyViewModel::NoPassword,
     QT_TRANSLATE_NOOP("Texts", "The proxy has a login but no password. Please enter it in the proxy settings")},
};

/// The kind of Qt's proxy that speaks the protocol of the core's; none where Qt has no such kind.
std::optional<QNetworkProxy::ProxyType> qtTypeOf(ProxyType type)
{
    switch (type) {
    case ProxyType::Http:
        return QNetworkProxy::HttpProxy;
    case ProxyType::Socks4:
        return std::nullopt;
    case ProxyType::Socks5:
        return QNetworkProxy::Socks5Proxy;
    }
    return std::nullopt;
}

} // namespace

ProxyViewModel::ProxyViewModel(const QList<ProxyType>& supportedTypes)
    : m_supportedTypes(supportedTypes),
      m_proxy{.enabled = false},
      m_setup(std::make_unique<SetupProxyViewModel>(supportedTypes))
{}

ProxyViewModel::~ProxyViewModel() = default;

bool ProxyViewModel::proxyDefined() const
{
    return !m_proxy.address.empty() && !port().isEmpty() && m_proxy.user.empty() == m_proxy.password.empty();
}

bool ProxyViewModel::enabled() const
{
    // The host is checked too, since a record without one may still carry a switch that is on.
    return m_proxy.enabled && !m_proxy.address.empty();
}

void ProxyViewModel::setEnabled(bool enabled)
{
    if (enabled == this->enabled())
        return;
    m_proxy.enabled = enabled;
    emit proxyEnabledChanged();
    // The switch changes what connections use, and `ProxySettings` applies the proxy on this
    // signal; on `proxyEnabledChanged` it only stores the switch.
    emit proxyChanged();
    emit issueChanged();
}

ProxyViewModel::ProxyType ProxyViewModel::proxyType() const
{
    return m_proxy.type;
}

QString ProxyViewModel::host() const
{
    return QString::fromStdString(m_proxy.address);
}

QString ProxyViewModel::port() const
{
    const QString text = QString::fromStdString(m_proxy.port);
    return isPortNumber(text) ? text : QString();
}

QString ProxyViewModel::portText() const
{
    return QString::fromStdString(m_proxy.port);
}

QString ProxyViewModel::login() const
{
    return QString::fromStdString(m_proxy.user);
}

QString ProxyViewModel::password() const
{
    return QString::fromStdString(m_proxy.password);
}

ProxyViewModel::Issue ProxyViewModel::issue() const
{
    if (!enabled())
        return NoIssue;
    // `port` lets 0 through as a number, but no connection can be made to it, so it is turned away
    // here.
    if (port().isEmpty() || port().toUShort() == 0)
        return InvalidPort;
    // A password at hand settles the matter whatever the keyring's state, so entering one clears
    // `PasswordOutOfReach`.
    if (m_proxy.user.empty() || !m_proxy.password.empty())
        return NoIssue;
    switch (m_passwordState) {
    // A password nobody has asked for yet counts as still to come, so requests wait instead of
    // failing.
    case ProxyPassword::State::Unread:
    case ProxyPassword::State::Reading:
        return ReadingPassword;
    case ProxyPassword::State::OutOfReach:
        return PasswordOutOfReach;
    case ProxyPassword::State::Known:
        return NoPassword;
    }
    return NoPassword;
}

QString ProxyViewModel::problem() const
{
    return problemOf(issue());
}

QString ProxyViewModel::problemOf(Issue issue)
{
    for (const auto& [known, problem] : problems)
        if (known == issue)
            return QCoreApplication::translate("Texts", problem);
    return {};
}

void ProxyViewModel::setPasswordState(ProxyPassword::State state)
{
    if (state == m_passwordState)
        return;
    m_passwordState = state;
    // `proxyChanged` is not emitted, though `proxySettings` may now give another result:
    // `ProxySettings::onPasswordAnswered` follows up with `onProxyChanged` itself.
    emit issueChanged();
}

HttpProxySettings ProxyViewModel::proxySettings() const
{
    if (issue() == NoIssue) {
        // The client takes digits alone.
        HttpProxySettings usable = m_proxy;
        // Normalizes the text: "+8080" becomes "8080" and "0080" becomes "80". The stored record
        // keeps what was entered.
        if (enabled())
            usable.port = std::to_string(port().toUShort());
        return usable;
    }
    HttpProxySettings closed = m_proxy;
    closed.port.clear();
    closed.password.clear();
    // Only a password under way is worth waiting for; the other issues last until the user acts,
    // so requests are not held for them.
    closed.pending = issue() == ReadingPassword;
    return closed;
}

void ProxyViewModel::setProxy(const HttpProxySettings& proxy)
{
    if (isSameServer(proxy, m_proxy))
        return;
    // Replaces the switch along with the rest, which is why `setup` and `ProxySettings::migrate`
    // call `setEnabled` afterwards. The record is complete before the first signal, as listeners
    // read it back through the getters.
    m_proxy = proxy;
    emit proxyChanged();
    emit proxyEnabledChanged();
    emit proxyDefinedChanged();
    emit issueChanged();
    // Edits not yet committed are lost whenever a different proxy arrives; the early return above
    // leaves them alone.
    resetSetup();
}

void ProxyViewModel::setup()
{
    const auto chosenType = m_setup->proxyTypeList()->value().value<Gui::ComboBoxItemData>();
    // All fields are gathered before the call, because `setProxy` refills the editor they are read
    // from.
    setProxy({.type = typeOf(chosenType.userData.toInt()),
              .address = m_setup->host().toStdString(),
              .port = m_setup->port().toStdString(),
              .user = m_setup->login().toStdString(),
              .password = m_setup->password().toStdString()});
    // Runs even if the record was unchanged, so committing the same values can switch the proxy
    // back on. A host and port with a login but no password are kept, yet switched off.
    setEnabled(proxyDefined());
}

void ProxyViewModel::resetSetup()
{
    // The index is -1 for a type that is not offered, such as SOCKS4 with the default list.
    m_setup->proxyTypeList()->setIndex(m_supportedTypes.indexOf(proxyType()));
    m_setup->setHost(host());
    // A stored port that is no number is shown, to be mended; the empty record's service name is not.
    m_setup->setPort(m_proxy.address.empty() ? port() : portText());
    m_setup->setLogin(login());
    m_setup->setPassword(password());
}

void ProxyViewModel::resetProxyValues()
{
    setProxy({});
}

void ProxyViewModel::applyApplicationProxy(const ProxyViewModel* viewModel)
{
    if (!viewModel)
        return QNetworkProxy::setApplicationProxy(QNetworkProxy::NoProxy);

    const std::optional<QNetworkProxy::ProxyType> type = qtTypeOf(viewModel->proxyType());
    if (!type)
        Base::Log::warning(
            QString("The web view cannot speak the protocol of the proxy's type %1: its pages go nowhere")
                .arg(static_cast<int>(viewModel->proxyType())));
    const bool usable = viewModel->issue() == NoIssue && type;
    // Where Qt lacks the protocol, HTTP merely fills the field: `usable` is false then, so the
    // port is 0 and the password stays out.
    QNetworkProxy::setApplicationProxy({type.value_or(QNetworkProxy::HttpProxy), viewModel->host(),
                                        usable ? viewModel->port().toUShort() : quint16(0), viewModel->login(),
                                        usable ? viewModel->password() : QString()});
}

ProxyViewModel::ProxyType ProxyViewModel::typeOf(int number)
{
    const auto type = static_cast<ProxyType>(number);
    // Numbers from the settings or the editor thus end as one of the three kinds that `qtTypeOf`
    // lists.
    return type == ProxyType::Socks4 || type == ProxyType::Socks5 ? type : ProxyType::Http;
}

} // namespace AppUtils::Qml
