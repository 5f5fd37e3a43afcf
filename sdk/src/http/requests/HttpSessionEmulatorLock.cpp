#include <corvane/http/requests/HttpSessionEmulatorLock.h>

#include <mutex>

namespace corvane::http {

HttpSessionEmulatorLock::HttpSessionEmulatorLock(std::shared_ptr<HttpSessionEmulator> wrapped)
    : m_wrapped(std::move(wrapped))
{}

void HttpSessionEmulatorLock::storeResponseCookies(const HttpSimpleResponse& response)
{
    const std::unique_lock lock(m_mutex);
    m_wrapped->storeResponseCookies(response);
}

void HttpSessionEmulatorLock::addRequestCookies(HttpSimpleRequest& request)
{
    const std::shared_lock lock(m_mutex);
    m_wrapped->addRequestCookies(request);
}

void HttpSessionEmulatorLock::clearCookies()
{
    const std::unique_lock lock(m_mutex);
    m_wrapped->clearCookies();
}

bool HttpSessionEmulatorLock::processRedirect(const std::string& url, const HttpHeaders& headers)
{
    const std::unique_lock lock(m_mutex);
    return m_wrapped->processRedirect(url, headers);
}

std::shared_ptr<HttpSessionEmulator> HttpSessionEmulatorLock::clone()
{
    const std::shared_lock lock(m_mutex);
    return std::make_shared<HttpSessionEmulatorLock>(m_wrapped->clone());
}

void HttpSessionEmulatorLock::insertCookie(cookie item)
{
    const std::unique_lock lock(m_mutex);
    m_wrapped->addCookie(std::move(item));
}

void HttpSessionEmulatorLock::getCookies(const std::string& url, std::vector<cookie>& out)
{
    const std::shared_lock lock(m_mutex);
    m_wrapped->getCookies(url, out);
}

} // namespace corvane::http
