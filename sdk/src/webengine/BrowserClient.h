#pragma once

#include <corvane/webengine/WebEngineViewWrapper.h>

#include <mutex>

namespace corvane::webengine {

/// One wrapper as the browser knows it: the owner of a page, and the handlers, which the wrapper sets on
/// its own thread and the browser calls on the GUI thread.
class BrowserClient
{
public:
    void setCookieHandler(WebEngineViewWrapper::CookieHandler handler);
    void setRequestHandler(WebEngineViewWrapper::RequestHandler handler);

    void reportCookie(Cookie cookie) const;
    std::vector<std::string> scriptsForRequest(const std::string& method, const std::string& url) const;

private:
    mutable std::mutex m_mutex;
    WebEngineViewWrapper::CookieHandler m_cookieHandler;
    WebEngineViewWrapper::RequestHandler m_requestHandler;
};

} // namespace corvane::webengine
