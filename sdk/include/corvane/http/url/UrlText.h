#pragma once

#include <corvane/http/url/Url.h>

#include <string>
#include <string_view>
#include <utility>
#include <vector>

// Encoding, resolution and small rewrites of URL texts.

namespace corvane::http {

/// Percent-encodes every byte but letters, digits and `-._~`.
std::string UrlEncode(std::string_view text);

/// Decodes percent escapes, and "+" as a space.
std::string UrlDecode(std::string_view text);

/// The decoded pairs of a query, in order. "&" and ";" separate; a piece with several "=" is skipped.
std::vector<std::pair<std::string, std::string>> ParseQuery(std::string_view query);

bool HasQuery(std::string_view url);

/// Percent-encodes only the bytes above 0x7F.
std::string EscapeNonAscii(std::string_view text);

/// Whether the text is "http://" or "https://", in lower case, followed by something.
bool IsHttpUrl(std::string_view text);

enum class HrefKind
{
    Absolute,
    RootRelative,
    Relative,
};

HrefKind ClassifyHref(std::string_view reference);

/// The URL that a redirect leads to: `reference` resolved against `base` by RFC 3986 section 5.2. The query is kept
/// byte for byte, but for non-ASCII bytes, which are escaped everywhere; the scheme comes out in lower case.
/// Throws `UriException` when a relative reference meets an empty base.
std::string BuildUrlFromHref(std::string_view base, std::string_view reference);

// These three edit a `UriBuilder`: they throw what it throws and reorder the query. Not for redirects.

/// The scheme and host of `base` with the path, query and fragment of `reference`.
std::string ResolveRootRelative(std::string_view base, std::string_view reference);
/// `reference` appended to the parent of `base`.
std::string ResolveRelative(std::string_view base, std::string_view reference);
/// The URL without its file or, if it has none, without its last directory.
std::string ParentUrl(std::string_view url);

/// Removes "." and ".." segments in place; the host counts as a segment.
/// Throws `UriException`, leaving the text as it was, for a ".." with nothing before it.
void BuildUrl(std::string& url);

/// Puts "https:" before a text that begins with "//".
std::string CompleteSchemeRelativeUrl(std::string_view text);

/// Exchange "www." and "m." at the beginning of the host.
std::string SwitchHostToM(std::string_view url);
std::string SwitchHostToWww(std::string_view url);

std::string HttpToHttps(std::string_view url);
std::string HttpsToHttp(std::string_view url);

/// Extends the URL's text and parses it again.
Url& AppendToUrl(Url& url, std::string_view text);

} // namespace corvane::http
