#pragma once

#include <string>

namespace corvane::http {

/// The user name and password for a proxy. They are secrets: log `authorization()` only masked.
class ProxyCredentials
{
public:
    ProxyCredentials() = default;
    ProxyCredentials(std::string user, std::string password);

    const std::string& user() const { return m_user; }
    const std::string& password() const { return m_password; }
    void user(std::string user) { m_user = std::move(user); }
    void password(std::string password) { m_password = std::move(password); }

    /// Without a user name, nothing is sent, whatever the password.
    bool empty() const { return m_user.empty(); }
    /// The value of a Proxy-Authorization field in the Basic scheme.
    std::string authorization() const;

    bool operator==(const ProxyCredentials&) const = default;

private:
    std::string m_user;
    std::string m_password;
};

} // namespace corvane::http
