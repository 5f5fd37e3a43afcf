#include <corvane/http/requests/HttpSessionEmulatorCookiesExt.h>

#include <corvane/http/cookies/ParseSetCookie.h>
#include <corvane/http/requests/HttpSessionEmulatorLock.h>
#include <corvane/http/url/Url.h>
#include <corvane/utils/Ascii.h>

#include <stdexcept>

namespace corvane::http {

namespace {

bool isSecure(const Url& url)
{
    return url.scheme() == "https";
}

std::vector<cookie> findCookies(const cookie_store& store, const std::string& urlText)
{
    const Url url(urlText);
    if (url.host().empty())
        return {};
    return store.find(url.host(), url.path(), isSecure(url));
}

} // namespace

std::shared_ptr<HttpSessionEmulator> HttpSessionEmulatorCookiesExt::create(std::shared_ptr<cookie_store> store)
{
    return std::make_shared<HttpSessionEmulatorLock>(std::make_shared<HttpSessionEmulatorCookiesExt>(std::move(store)));
}

std::shared_ptr<HttpSessionEmulator> HttpSessionEmulatorCookiesExt::create(cookie_store store)
{
    return create(std::make_shared<cookie_store>(std::move(store)));
}

HttpSessionEmulatorCookiesExt::HttpSessionEmulatorCookiesExt(std::shared_ptr<cookie_store> store)
    : m_store(std::move(store))
{
    if (!m_store)
        throw std::runtime_error("Cannot create HttpSessionEmulatorCookiesExt without cookie storage");
}

HttpSessionEmulatorCookiesExt::HttpSessionEmulatorCookiesExt(cookie_store store)
    : m_store(std::make_shared<cookie_store>(std::move(store)))
{}

void HttpSessionEmulatorCookiesExt::storeResponseCookies(const HttpSimpleResponse& response)
{
    const Url url(response.url);
    if (url.host().empty())
        return;
    for (const auto& [name, value] : response.headers) {
        if (!ascii::equalsIgnoreCase(name, "set-cookie"))
            continue;
        if (cookie item; parse_set_cookie(item, value, url.host(), url.path(), isSecure(url)))
            m_store->insert(std::move(item));
    }
}

void HttpSessionEmulatorCookiesExt::addRequestCookies(HttpSimpleRequest& request)
{
    for (const cookie& item : findCookies(*m_store, request.url)) {
        if (item.value().empty())
            request.cookies.erase(item.name());
        else
            request.cookies[item.name()] = item.value();
    }
}

void HttpSessionEmulatorCookiesExt::clearCookies()
{
    m_store->clear();
}

bool HttpSessionEmulatorCookiesExt::processRedirect(const std::string& url, const HttpHeaders& headers)
{
    if (url.empty())
        return false;
    processResponse(url, headers);
    return true;
}

std::shared_ptr<HttpSessionEmulator> HttpSessionEmulatorCookiesExt::clone()
{
    return std::make_shared<HttpSessionEmulatorCookiesExt>(*m_store);
}

void HttpSessionEmulatorCookiesExt::insertCookie(cookie item)
{
    m_store->insert(std::move(item));
}

void HttpSessionEmulatorCookiesExt::getCookies(const std::string& url, std::vector<cookie>& out)
{
    std::ranges::move(findCookies(*m_store, url), std::back_inserter(out));
}

} // namespace corvane::http
