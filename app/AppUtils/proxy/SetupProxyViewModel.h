#pragma once

#include <AppUtils/proxy/ProxyViewModel.h>
#include <Gui/model/ListModelWithIndex.h>

namespace AppUtils::Qml {

/// The fields of the proxy editor, as they are typed. GUI thread only.
class SetupProxyViewModel : public QObject
{
    Q_OBJECT
    Q_PROPERTY(Gui::ListModelWithIndex* proxyTypeList READ proxyTypeList CONSTANT)
    Q_PROPERTY(QString host READ host WRITE setHost NOTIFY hostChanged)
    Q_PROPERTY(QString port READ port WRITE setPort NOTIFY portChanged)
    Q_PROPERTY(QString login READ login WRITE setLogin NOTIFY loginChanged)
    Q_PROPERTY(QString password READ password WRITE setPassword NOTIFY passwordChanged)

public:
    explicit SetupProxyViewModel(const QList<ProxyViewModel::ProxyType>& supportedTypes);

    /// Its items are `Gui::ComboBoxItemData`, with the type's number as `userData`.
    Gui::ListModelWithIndex* proxyTypeList() { return &m_proxyTypeList; }

    QString host() const { return m_host; }
    void setHost(const QString& host);
    QString port() const { return m_port; }
    void setPort(const QString& port);
    QString login() const { return m_login; }
    void setLogin(const QString& login);
    QString password() const { return m_password; }
    void setPassword(const QString& password);

signals:
    void hostChanged();
    void portChanged();
    void loginChanged();
    void passwordChanged();

private:
    Gui::ListModelWithIndex m_proxyTypeList;
    QString m_host;
    QString m_port;
    QString m_login;
    QString m_password;
};

} // namespace AppUtils::Qml
