#include "downloader/RedirectCredentials.h"

#include "stream/DownloadStream.h"

#include <corvane/http/requests/HttpSessionEmulator.h>
#include <corvane/http/text/HeaderHelpers.h>
#include <corvane/http/url/Url.h>
#include <corvane/utils/Ascii.h>

namespace corvane::http {

namespace {

constexpr char cookieField[] = "Cookie";

bool mayKeepCredentials(const Url& from, const Url& to)
{
    const auto isSecure = [](const Url& url) { return ascii::equalsIgnoreCase(url.scheme(), "https"); };
    return ascii::equalsIgnoreCase(from.host(), to.host()) && (isSecure(to) || !isSecure(from));
}

CookieMap cookiesOf(const HttpHeaders& request)
{
    CookieMap cookies;
    for (const auto& [name, value] : request) {
        if (ascii::equalsIgnoreCase(name, cookieField))
            cookies.merge(ParseCookieHeader(value));
    }
    return cookies;
}

// Erases the cookies that the response has emptied, or given a value that applies to the target.
void eraseOutdated(CookieMap& cookies, const HttpHeaders& response, const CookieMap& forTarget)
{
    for (const auto& [field, text] : response) {
        if (!ascii::equalsIgnoreCase(field, "Set-Cookie"))
            continue;
        const auto [name, value] = ParseCookiePair(text);
        const auto applying = forTarget.find(name);
        if (value.empty() || (applying != forTarget.end() && applying->second == value))
            cookies.erase(name);
    }
}

} // namespace

void updateCredentials(DownloadStream& stream, HttpSessionEmulator* emulator, const std::string& from,
                       const std::string& to)
{
    if (!mayKeepCredentials(Url(from), Url(to))) {
        stream.removeHeader(cookieField);
        stream.removeHeader("Authorization");
    }
    if (!emulator)
        return;

    const HttpHeaders response = stream.response();
    emulator->processResponse(from, response);
    HttpHeaders prepared;
    emulator->prepareRequest(to, prepared);
    CookieMap remembered = cookiesOf(prepared);

    // The emulator may be an old snapshot, so the request's own cookies win, except those that were just set anew.
    CookieMap cookies = cookiesOf(stream.additionalHeaders());
    eraseOutdated(cookies, response, remembered);
    cookies.merge(remembered);

    stream.removeHeader(cookieField);
    if (!cookies.empty())
        stream.addHeader(cookieField, BuildCookieHeader(cookies));
}

} // namespace corvane::http
