#include <AppUtils/proxy/SetupProxyViewModel.h>

#include <Gui/model/ComboBoxItemData.h>

namespace AppUtils::Qml {
namespace {

QString typeLabel(ProxyViewModel::ProxyType type)
{
    switch (type) {
    case ProxyViewModel::ProxyType::Http:
        return "https";
    case ProxyViewModel::ProxyType::Socks4:
        return "socks4";
    case ProxyViewModel::ProxyType::Socks5:
        return "socks5";
    }
    return {};
}

QVariantList typeItems(const QList<ProxyViewModel::ProxyType>& types)
{
    QVariantList items;
    for (const auto type : types)
        items.append(QVariant::fromValue(Gui::ComboBoxItemData{.label = typeLabel(type), .userData = int(type)}));
    return items;
}

} // namespace

SetupProxyViewModel::SetupProxyViewModel(const QList<ProxyViewModel::ProxyType>& supportedTypes)
    : m_proxyTypeList(typeItems(supportedTypes))
{
    m_proxyTypeList.setIndex(0);
}

void SetupProxyViewModel::setHost(const QString& host)
{
    if (std::exchange(m_host, host) != host)
        emit hostChanged();
}

void SetupProxyViewModel::setPort(const QString& port)
{
    if (std::exchange(m_port, port) != port)
        emit portChanged();
}

void SetupProxyViewModel::setLogin(const QString& login)
{
    if (std::exchange(m_login, login) != login)
        emit loginChanged();
}

void SetupProxyViewModel::setPassword(const QString& password)
{
    if (std::exchange(m_password, password) != password)
        emit passwordChanged();
}

} // namespace AppUtils::Qml
