#include "BrowserClient.h"

namespace corvane::webengine {

void BrowserClient::setCookieHandler(WebEngineViewWrapper::CookieHandler handler)
{
    const std::lock_guard lock(m_mutex);
    m_cookieHandler.swap(handler);
}

void BrowserClient::setRequestHandler(WebEngineViewWrapper::RequestHandler handler)
{
    const std::lock_guard lock(m_mutex);
    m_requestHandler.swap(handler);
}

void BrowserClient::reportCookie(Cookie cookie) const
{
    std::unique_lock lock(m_mutex);
    const auto handler = m_cookieHandler;
    lock.unlock();
    if (handler)
        handler(std::move(cookie));
}

std::vector<std::string> BrowserClient::scriptsForRequest(const std::string& method, const std::string& url) const
{
    std::unique_lock lock(m_mutex);
    const auto handler = m_requestHandler;
    lock.unlock();
    return handler ? handler(method, url) : std::vector<std::string>();
}

} // namespace corvane::webengine
