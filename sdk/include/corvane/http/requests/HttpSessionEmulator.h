#pragma once

#include <corvane/http/cookies/cookie.h>
#include <corvane/http/requests/HttpSimpleRequest.h>
#include <corvane/http/requests/HttpSimpleResponse.h>

#include <memory>
#include <string>
#include <vector>

namespace corvane::http {

/// Makes HTTP traffic behave like one browser session: keeps the cookies that responses set and adds them to later
/// requests. `HttpSessionEmulatorCookiesExt::create` makes one that any thread may call.
///
/// Nothing that a server sends makes an emulator throw: a cookie it cannot handle is skipped, and a URL it cannot
/// handle has no cookies.
class HttpSessionEmulator
{
public:
    virtual ~HttpSessionEmulator() = default;

    /// Keeps the cookies of the response's Set-Cookie headers, as set by the response's URL.
    virtual void storeResponseCookies(const HttpSimpleResponse& response) = 0;
    /// Puts the cookies that apply to the request's URL into its cookie map.
    virtual void addRequestCookies(HttpSimpleRequest& request) = 0;
    virtual void clearCookies() = 0;
    /// Sees the answer of a `url` that redirects; true lets the redirect be followed.
    virtual bool processRedirect(const std::string& url, const HttpHeaders& headers);
    /// A snapshot that shares nothing with this emulator.
    virtual std::shared_ptr<HttpSessionEmulator> clone() = 0;
    /// `storeResponseCookies` for the `headers` with which `url` answered.
    virtual void processResponse(const std::string& url, const HttpHeaders& headers);
    /// Joins the cookies for `url` into the "Cookie" header.
    virtual void prepareRequest(const std::string& url, HttpHeaders& headers);
    virtual void insertCookie(cookie item) = 0;
    /// Appends the cookies that apply to `url`.
    virtual void getCookies(const std::string& url, std::vector<cookie>& out) = 0;

    /// Stores a cookie that has a name and a domain; false for any other.
    bool addCookie(cookie item);
    /// The names and values that a request to `url` would carry.
    HttpCookies requestCookies(std::string url);
    std::vector<cookie> cookies(const std::string& url);
};

/// `processResponse`, if there is an emulator.
void EmulatorProcessResponse(const std::shared_ptr<HttpSessionEmulator>& emulator, const std::string& url,
                             const HttpHeaders& headers);

/// `headers` after `prepareRequest`, if there is an emulator.
HttpHeaders EmulatorPrepareRequest(const std::shared_ptr<HttpSessionEmulator>& emulator, const std::string& url,
                                   HttpHeaders headers);

} // namespace corvane::http
