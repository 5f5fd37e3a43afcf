#include <corvane/http/requests/HttpSessionEmulator.h>

namespace corvane::http {

bool HttpSessionEmulator::processRedirect(const std::string&, const HttpHeaders&)
{
    return true;
}

void HttpSessionEmulator::processResponse(const std::string& url, const HttpHeaders& headers)
{
    storeResponseCookies({.headers = headers, .url = url});
}

void HttpSessionEmulator::prepareRequest(const std::string& url, HttpHeaders& headers)
{
    const HttpCookies stored = requestCookies(url);
    headers = HttpHeaders::setCookies(std::move(headers), stored);
}

bool HttpSessionEmulator::addCookie(cookie item)
{
    if (item.name().empty() || item.domain().empty())
        return false;
    insertCookie(std::move(item));
    return true;
}

HttpCookies HttpSessionEmulator::requestCookies(std::string url)
{
    HttpSimpleRequest request{.url = std::move(url)};
    addRequestCookies(request);
    return std::move(request.cookies);
}

std::vector<cookie> HttpSessionEmulator::cookies(const std::string& url)
{
    std::vector<cookie> found;
    getCookies(url, found);
    return found;
}

void EmulatorProcessResponse(const std::shared_ptr<HttpSessionEmulator>& emulator, const std::string& url,
                             const HttpHeaders& headers)
{
    if (emulator)
        emulator->processResponse(url, headers);
}

HttpHeaders EmulatorPrepareRequest(const std::shared_ptr<HttpSessionEmulator>& emulator, const std::string& url,
                                   HttpHeaders headers)
{
    if (emulator)
        emulator->prepareRequest(url, headers);
    return headers;
}

} // namespace corvane::http
