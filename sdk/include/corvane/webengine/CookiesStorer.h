#pragma once

#include <corvane/webengine/Cookie.h>

#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace corvane::webengine {

/// Whether the cookie is one of those that are stored to restore a log-in.
bool isAuthCookieName(std::string_view name);
/// Whether the cookie is the one that names the session.
bool isSessionIdCookieName(std::string_view name);

/// The cookies of a log-in, one for each name. The authorisation cookies restore it; the session
/// cookies, which include them, are withdrawn to end it. Any thread may call it.
class CookiesStorer
{
public:
    /// Ignores a cookie of neither kind. True if the authorisation cookies changed.
    bool addCookie(const Cookie& cookie);
    /// Removes the authorisation cookie of that name. True if there was one.
    bool removeCookie(const Cookie& cookie);
    void clear();

    /// True while there is no authorisation cookie.
    bool isEmpty() const;
    /// The authorisation cookies.
    std::vector<Cookie> cookies() const;
    std::vector<Cookie> sessionCookies() const;

private:
    mutable std::mutex m_mutex;
    std::map<std::string, Cookie> m_authCookies;
    std::map<std::string, Cookie> m_sessionCookies;
};

} // namespace corvane::webengine
