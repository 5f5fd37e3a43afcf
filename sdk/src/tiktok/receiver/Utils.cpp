#include <corvane/tiktok/receiver/Utils.h>

#include <corvane/Addresses.h>
#include <corvane/http/url/Url.h>
#include <corvane/tiktok/http/Error.h>
#include <corvane/tiktok/webview/ReceiverError.h>
#include <corvane/utils/Ascii.h>
#include <corvane/utils/Encoding.h>
#include <corvane/utils/LoggableText.h>

#include <boost/algorithm/string/split.hpp>

#include <locale>

namespace corvane::tiktokreceiver::Utils {
namespace {

/// The first segment is what stands before the path's leading slash.
using PathSegments = std::vector<std::string>;

bool isPrintableAscii(char c)
{
    return c >= ' ' && c <= '~';
}

bool isHandleCharacter(char c)
{
    return (c >= 'a' && c <= 'z') || ascii::isDigit(c) || c == '_' || c == '.';
}

/// "/@handle/video/123"
bool isPostPath(const PathSegments& path)
{
    return path.size() >= 4 && path[1].starts_with('@') && isValidUniqueId(path[1].substr(1)) && path[2] == "video" &&
           !path[3].empty() && std::ranges::all_of(path[3], ascii::isDigit);
}

/// "/code/"
bool isShortLinkPath(const PathSegments& path)
{
    return path.size() >= 3 && std::ranges::all_of(path[1], ascii::isAlnum) && path[2].empty();
}

/// Unicode's character classes, whatever locale the process has been given.
const std::ctype<wchar_t>& unicodeClasses()
{
    static const std::locale locale("C.utf8");
    return std::use_facet<std::ctype<wchar_t>>(locale);
}

/// The text of `url` with its host in lower case and without the one trailing dot of a fully qualified name.
std::string withPlainHost(const http::Url& url)
{
    const http::UriParts::Range host = url.parts().host;
    std::string name = ascii::toLower(url.bracketedHost());
    if (name.ends_with('.'))
        name.pop_back();
    return url.text().substr(0, host.offset) + name + url.text().substr(host.offset + host.length);
}

} // namespace

bool parseHttpsUrl(std::string text, http::Url& url)
{
    if (!std::ranges::all_of(text, isPrintableAscii))
        return false;

    const http::Url candidate(std::move(text));
    if (!candidate.parsed() || candidate.scheme() != "https")
        return false;

    url = http::Url(withPlainHost(candidate));
    return true;
}

std::string plainLink(std::string link)
{
    http::Url url;
    return parseHttpsUrl(link, url) ? url.text() : link;
}

bool classifyUrl(std::string link)
{
    http::Url url;
    if (!parseHttpsUrl(std::move(link), url))
        return false;

    PathSegments path;
    boost::algorithm::split(path, url.path(), [](char c) { return c == '/'; });
    if (url.host() == addresses::serviceShortLinkHost)
        return isShortLinkPath(path);
    return url.host() == addresses::serviceWebHost && isPostPath(path);
}

bool isValidUniqueId(const std::string& name)
{
    return !name.empty() && std::ranges::all_of(name, isHandleCharacter);
}

std::string toUrlSlug(const std::string& text)
{
    // Judged by UTF-16 unit: a surrogate is in no class, so emoji and the like stay as they are. A control character
    // separates too: the service's address has no place for one, and the track's id alone names its page.
    std::u16string units = utf8ToWide(text);
    const auto isSeparator = [&classes = unicodeClasses()](char16_t unit) {
        return classes.is(std::ctype_base::punct | std::ctype_base::space, static_cast<wchar_t>(unit)) ||
               isControlCharacter(unit);
    };
    std::ranges::replace_if(units, isSeparator, u'-');
    return wideToUtf8(units);
}

std::string avatarIdFromUrl(const std::string& url)
{
    const std::size_t dot = url.rfind('.', url.find('?'));
    const std::size_t slash = dot == std::string::npos ? dot : url.rfind('/', dot);
    if (slash == std::string::npos)
        return {};

    const auto fileName = url.begin() + static_cast<std::ptrdiff_t>(slash) + 1;
    return {fileName, std::find_if_not(fileName, url.end(), ascii::isAlnum)};
}

std::error_code toReceiverErrorCode(const std::error_code& error)
{
    if (error == tiktokhttpreceiver::Error::LoginRequired)
        return make_error_code(Error::LoginRequired);
    if (error == tiktokhttpreceiver::Error::PostNotFound)
        return make_error_code(Error::PostNotFound);
    return error;
}

} // namespace corvane::tiktokreceiver::Utils
