#include <corvane/webengine/CookiesStorer.h>

namespace corvane::webengine {

namespace {

bool isSessionCookieName(std::string_view name)
{
    return isAuthCookieName(name) || name == "sessionid_ss" || name == "sid_guard" || name == "sid_tt";
}

std::vector<Cookie> valuesOf(const std::map<std::string, Cookie>& cookies)
{
    std::vector<Cookie> values;
    for (const auto& [name, cookie] : cookies)
        values.push_back(cookie);
    return values;
}

} // namespace

bool isAuthCookieName(std::string_view name)
{
    return isSessionIdCookieName(name) || name == "tt-target-idc" || name == "tt-target-idc-sign" ||
           name == "tt_chain_token";
}

bool isSessionIdCookieName(std::string_view name)
{
    return name == "sessionid";
}

bool CookiesStorer::addCookie(const Cookie& cookie)
{
    const std::string name(cookie.parsed.name());
    const std::lock_guard lock(m_mutex);
    if (isSessionCookieName(name))
        m_sessionCookies.insert_or_assign(name, cookie);
    if (!isAuthCookieName(name))
        return false;

    const auto known = m_authCookies.find(name);
    if (known != m_authCookies.end() && known->second.text == cookie.text)
        return false;
    m_authCookies.insert_or_assign(name, cookie);
    return true;
}

bool CookiesStorer::removeCookie(const Cookie& cookie)
{
    const std::lock_guard lock(m_mutex);
    return m_authCookies.erase(std::string(cookie.parsed.name())) > 0;
}

void CookiesStorer::clear()
{
    const std::lock_guard lock(m_mutex);
    m_authCookies.clear();
    m_sessionCookies.clear();
}

bool CookiesStorer::isEmpty() const
{
    const std::lock_guard lock(m_mutex);
    return m_authCookies.empty();
}

std::vector<Cookie> CookiesStorer::cookies() const
{
    const std::lock_guard lock(m_mutex);
    return valuesOf(m_authCookies);
}

std::vector<Cookie> CookiesStorer::sessionCookies() const
{
    const std::lock_guard lock(m_mutex);
    return valuesOf(m_sessionCookies);
}

} // namespace corvane::webengine
