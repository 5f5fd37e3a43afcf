#include <corvane/http/url/UrlText.h>

#include "url/UrlReference.h"

#include <corvane/http/url/UriBuilder.h>
#include <corvane/utils/Ascii.h>
#include <corvane/utils/Hex.h>
#include <corvane/utils/Text.h>

#include <boost/algorithm/string/join.hpp>

namespace corvane::http {

namespace {

constexpr auto npos = std::string_view::npos;
constexpr std::string_view httpPrefix = "http://";
constexpr std::string_view httpsPrefix = "https://";

std::string percentEncode(std::string_view text, bool (*isKept)(char))
{
    std::string encoded;
    for (const char c : text) {
        if (isKept(c))
            encoded += c;
        else
            encoded += '%' + toHex(std::array{static_cast<unsigned char>(c)});
    }
    return encoded;
}

/// Replaces `from` by `to` if it stands at the position.
std::string replaceAt(std::string_view text, std::size_t position, std::string_view from, std::string_view to)
{
    std::string result(text);
    if (text.substr(position).starts_with(from))
        result.replace(position, from.size(), to);
    return result;
}

std::string switchHostPrefix(std::string_view text, std::string_view from, std::string_view to)
{
    const Url url{std::string(text)};
    return url.host().starts_with(from) ? replaceAt(text, url.parts().host.offset, from, to) : url.text();
}

} // namespace

std::string UrlEncode(std::string_view text)
{
    return percentEncode(text, [](char c) { return ascii::isAlnum(c) || std::string_view("-._~").find(c) != npos; });
}

std::string UrlDecode(std::string_view text)
{
    std::string decoded;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 2 < text.size()) {
            const char digits[] = {text[i + 1], text[i + 2], '\0'};
            decoded += static_cast<char>(std::strtol(digits, nullptr, 16));
            i += 2;
        } else {
            decoded += text[i] == '+' ? ' ' : text[i];
        }
    }
    return decoded;
}

std::vector<std::pair<std::string, std::string>> ParseQuery(std::string_view query)
{
    std::vector<std::pair<std::string, std::string>> pairs;
    for (const std::string& piece : splitTrimmed(query, "&;")) {
        const auto parts = splitTrimmed(piece, '=');
        if (parts.size() <= 2)
            pairs.emplace_back(UrlDecode(parts[0]), parts.size() == 2 ? UrlDecode(parts[1]) : "");
    }
    return pairs;
}

bool HasQuery(std::string_view url)
{
    return url.find('?') != npos;
}

std::string EscapeNonAscii(std::string_view text)
{
    return percentEncode(text, [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

bool IsHttpUrl(std::string_view text)
{
    const std::string_view prefix = text.starts_with(httpsPrefix) ? httpsPrefix : httpPrefix;
    return text.starts_with(prefix) && text.size() > prefix.size() && text.find_first_of("\r\n") == npos;
}

HrefKind ClassifyHref(std::string_view reference)
{
    if (IsHttpUrl(reference))
        return HrefKind::Absolute;
    return reference.starts_with('/') ? HrefKind::RootRelative : HrefKind::Relative;
}

std::string BuildUrlFromHref(std::string_view base, std::string_view reference)
{
    const auto target = UrlReference::split(EscapeNonAscii(reference));
    if (!target.scheme && base.empty())
        throw UriException("Url is empty");
    return target.resolvedAgainst(UrlReference::split(EscapeNonAscii(base))).toString();
}

std::string ResolveRootRelative(std::string_view base, std::string_view reference)
{
    return UriBuilder(base).clearQuery().clearFragment().clearPath().clearFile().parse(reference).toString();
}

std::string ResolveRelative(std::string_view base, std::string_view reference)
{
    return UriBuilder(ParentUrl(base)).clearQuery().clearFragment().toString().append(reference);
}

std::string ParentUrl(std::string_view url)
{
    Uri parent = UriBuilder(url).build();
    if (!parent.file.empty())
        parent.file.clear();
    else if (!parent.segments.empty())
        parent.segments.pop_back();
    return parent.toString();
}

void BuildUrl(std::string& url)
{
    constexpr std::string_view schemeEnd = "://";
    const auto position = url.find(schemeEnd);
    const std::size_t prefixLength = position == npos ? 0 : position + schemeEnd.size();

    std::vector<std::string> kept;
    for (const std::string& segment : splitAll(url.substr(prefixLength), "/")) {
        if (segment == "..") {
            if (kept.empty() || (kept.size() == 1 && kept.front().empty()))
                throw UriException("Can't build Url");
            kept.pop_back();
        } else if (segment != ".") {
            kept.push_back(segment);
        }
    }
    url.replace(prefixLength, npos, boost::join(kept, "/"));
}

std::string CompleteSchemeRelativeUrl(std::string_view text)
{
    return replaceAt(text, 0, "//", httpsPrefix);
}

std::string SwitchHostToM(std::string_view url)
{
    return switchHostPrefix(url, "www.", "m.");
}

std::string SwitchHostToWww(std::string_view url)
{
    return switchHostPrefix(url, "m.", "www.");
}

std::string HttpToHttps(std::string_view url)
{
    return replaceAt(url, 0, httpPrefix, httpsPrefix);
}

std::string HttpsToHttp(std::string_view url)
{
    return replaceAt(url, 0, httpsPrefix, httpPrefix);
}

Url& AppendToUrl(Url& url, std::string_view text)
{
    return url = Url(url.text() + std::string(text));
}

} // namespace corvane::http
