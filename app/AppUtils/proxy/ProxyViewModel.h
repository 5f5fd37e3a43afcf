#pragma once

#include <AppUtils/MetaTypeInit.h>
#include <AppUtils/proxy/ProxyPassword.h>
#include <corvane/http/context/HttpProxySettings.h>

#include <QList>
#include <QObject>

#include <memory>

Q_MOC_INCLUDE(<AppUtils / proxy / SetupProxyViewModel.h>)

namespace AppUtils::Qml {

class SetupProxyViewModel;

/// The proxy in force. The user edits a copy, `setupProxyViewModel`, which `setup` commits. GUI thread only.
class ProxyViewModel : public QObject
{
    Q_OBJECT
    Q_PROPERTY(AppUtils::Qml::SetupProxyViewModel* setupProxyViewModel READ setupProxyViewModel CONSTANT)
    Q_PROPERTY(bool proxyDefined READ proxyDefined NOTIFY proxyDefinedChanged)
    Q_PROPERTY(bool enabled READ enabled WRITE setEnabled NOTIFY proxyEnabledChanged)
    Q_PROPERTY(corvane::http::ProxyType proxyType READ proxyType NOTIFY proxyChanged)
    Q_PROPERTY(QString host READ host NOTIFY proxyChanged)
    Q_PROPERTY(QString port READ port NOTIFY proxyChanged)
    Q_PROPERTY(QString login READ login NOTIFY proxyChanged)
    Q_PROPERTY(QString password READ password NOTIFY proxyChanged)
    Q_PROPERTY(Issue issue READ issue NOTIFY issueChanged)
    Q_PROPERTY(QString problem READ problem NOTIFY issueChanged)

public:
    /// The core's kinds of proxy, whose numbers the settings store and the editor's items carry.
    using ProxyType = corvane::http::ProxyType;

    /// Why the proxy that is switched on takes no connection.
    enum Issue
    {
        NoIssue,
        /// The port is not a number from 1 to 65535.
        InvalidPort,
        /// There is a login, and its password is still being read.
        ReadingPassword,
        /// There is a login, and the keyring did not answer when asked for its password.
        PasswordOutOfReach,
        /// There is a login and no password.
        NoPassword,
    };
    Q_ENUM(Issue)

    /// The editor offers `supportedTypes`, in this order.
    explicit ProxyViewModel(const QList<ProxyType>& supportedTypes = {ProxyType::Http, ProxyType::Socks5});
    ~ProxyViewModel() override;

    SetupProxyViewModel* setupProxyViewModel() const { return m_setup.get(); }

    /// There are a host and a port, and either both a login and a password or neither.
    bool proxyDefined() const;
    /// Switched on, and there is a host.
    bool enabled() const;
    void setEnabled(bool enabled);

    ProxyType proxyType() const;
    QString host() const;
    /// Empty unless it is a number from 0 to 65535.
    QString port() const;
    /// As stored or entered, even when it is no port number.
    QString portText() const;
    QString login() const;
    QString password() const;

    /// `NoIssue` while the proxy is switched off.
    Issue issue() const;
    /// What the user is told of the issue: why requests are held back, and what to do. Empty without one.
    QString problem() const;
    static QString problemOf(Issue issue);
    /// Where the password stands: the issue tells it apart when the proxy has a login and no password.
    void setPasswordState(ProxyPassword::State state);

    /// What connections use. A proxy that is switched on but has an issue goes without its port, so that the HTTP
    /// client connects nowhere instead of around it; the values themselves are kept. While its password is being
    /// read it is pending too, so that the client's requests wait for it instead of failing.
    corvane::http::HttpProxySettings proxySettings() const;
    /// A record that differs only in its switch changes nothing: that is what `setEnabled` is for.
    void setProxy(const corvane::http::HttpProxySettings& proxy);

    /// Commits the edited copy, and switches the proxy on exactly if it is defined.
    Q_INVOKABLE void setup();
    /// Throws the edits away.
    Q_INVOKABLE void resetSetup();
    /// Forgets the proxy.
    Q_INVOKABLE void resetProxyValues();

    /// Sets Qt's application-wide proxy, which the web engine follows too, of the kind that speaks the core's
    /// protocol. Null means none. Qt has no proxy that refuses everything: a proxy with an issue is given port 0, which
    /// takes no connection, and no password. So is one whose protocol Qt cannot speak (SOCKS4), so that the web view
    /// goes neither around it nor to it in another protocol.
    static void applyApplicationProxy(const ProxyViewModel* viewModel);
    /// The type of a stored number or of an editor's item. Any other number counts as HTTP.
    static ProxyType typeOf(int number);

signals:
    void proxyDefinedChanged();
    void proxyEnabledChanged();
    void proxyChanged();
    void issueChanged();

private:
    const QList<ProxyType> m_supportedTypes;
    corvane::http::HttpProxySettings m_proxy;
    ProxyPassword::State m_passwordState = ProxyPassword::State::Known;
    std::unique_ptr<SetupProxyViewModel> m_setup;
};

} // namespace AppUtils::Qml
