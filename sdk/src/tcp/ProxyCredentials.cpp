#include <corvane/tcp/ProxyCredentials.h>

#include <corvane/tcp/ProxyMessages.h>

namespace corvane::http {

ProxyCredentials::ProxyCredentials(std::string user, std::string password)
    : m_user(std::move(user)), m_password(std::move(password))
{}

std::string ProxyCredentials::authorization() const
{
    return tcp::makeProxyAuthorization(m_user, m_password);
}

} // namespace corvane::http
