#include <corvane/webengine/CookieUtils.h>

#include <corvane/http/cookies/ParseSetCookie.h>
#include <corvane/utils/Logger.h>

#include <QNetworkCookie>

namespace corvane::webengine::utils {

namespace {

bool parseText(const QNetworkCookie& source, Cookie& cookie)
{
    try {
        return http::parse_set_cookie(cookie.parsed, cookie.text, source.domain().toStdString(),
                                      source.path().toStdString(), source.isSecure());
    } catch (const std::exception&) {
        // The parser throws at a cookie beyond its limits, and the caller may be the engine's event loop.
        return false;
    }
}

} // namespace

bool parse(const QNetworkCookie& source, Cookie& cookie)
{
    cookie.text = source.toRawForm(QNetworkCookie::Full).toStdString();
    if (parseText(source, cookie))
        return true;

    // Only the name: the value may be the user's session.
    Logger("WebEngine::utils").warning("parse: can't fill cookie from '%1%'", source.name().toStdString());
    cookie = {};
    return false;
}

std::string serializeCookies(const std::vector<Cookie>& cookies)
{
    std::string text;
    for (const Cookie& cookie : cookies)
        text += cookie.text + '\n';
    return text;
}

std::vector<Cookie> parseCookies(const std::string& text)
{
    std::vector<Cookie> cookies;
    for (const QNetworkCookie& source : QNetworkCookie::parseCookies(QByteArray::fromStdString(text))) {
        if (Cookie cookie; parse(source, cookie))
            cookies.push_back(std::move(cookie));
    }
    return cookies;
}

} // namespace corvane::webengine::utils
