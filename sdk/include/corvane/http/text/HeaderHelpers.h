#pragma once

#include <corvane/http/context/HttpHeaders.h>

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

// Typed values out of header lists. Names are compared ignoring case. A header that cannot be read counts as absent.

namespace corvane::http {

/// "bytes first-last/total". The numbers are not checked against each other.
struct ContentRange
{
    std::uint64_t first = 0;
    std::uint64_t last = 0;
    /// Empty for "*": the server does not know the length, or does not say.
    std::optional<std::uint64_t> total;

    bool operator==(const ContentRange&) const = default;
};

/// Cookie values by name. The functions here store no empty value: it erases the name.
using CookieMap = HttpCookies;

/// True where chunked is the last transfer coding, so that the message marks the end of its body.
bool IsChunked(const HttpHeaders& headers);

std::optional<ContentRange> ParseContentRange(const HttpHeaders& headers);
std::optional<ContentRange> ParseContentRangeValue(std::string_view value);

/// The first value of that name that is an unsigned number.
std::optional<std::uint64_t> FindHeaderNumber(const HttpHeaders& headers, std::string_view name);

std::optional<std::uint64_t> GetContentLength(const HttpHeaders& headers);
std::uint64_t GetContentLength(const HttpHeaders& headers, std::uint64_t defaultLength);

std::string GetContentType(const HttpHeaders& headers);

/// Reads "Wed, 21 Oct 2026 07:28:00 GMT", and the same with "21-Oct-2026", which the web engine writes in cookies.
std::optional<std::chrono::sys_seconds> ParseHttpDate(std::string_view text);

/// How long Retry-After asks to wait, from its seconds or its date; a date is taken against the answer's Date, or
/// against `now` where that has none. Nothing if it is missing or cannot be read; no less than 0.
std::optional<std::chrono::seconds> ParseRetryAfter(const HttpHeaders& headers, std::chrono::sys_seconds now);

/// The redirect target as it stands; `BuildUrlFromHref` resolves it.
std::string GetLocation(const HttpHeaders& headers);

/// Adds what the Set-Cookie headers set. Of several values for one name the longest wins.
void CollectSetCookies(const HttpHeaders& headers, CookieMap& cookies);
CookieMap CollectSetCookies(const HttpHeaders& headers);

/// The name and the value of the first pair in the text; both empty if there is none.
std::pair<std::string, std::string> ParseCookiePair(std::string_view text);

/// Read and write the value of a Cookie header, "a=1; b=2".
CookieMap ParseCookieHeader(std::string_view text);
std::string BuildCookieHeader(const CookieMap& cookies);

} // namespace corvane::http
