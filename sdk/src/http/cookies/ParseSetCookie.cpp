/*
 * Reads one Set-Cookie value into a cookie. The text is split at semicolons: the first part gives
 * the name and value, the others are gathered in `Attributes`. The cookie is built only after
 * these have been checked against the host and the security of the connection, so a refusal
 * returns false and leaves the output as it was.
 */
#include <corvane/http/cookies/ParseSetCookie.h>

#include <corvane/http/text/HeaderHelpers.h>

#include <corvane/utils/Ascii.h>
#include <corvane/utils/Regex.h>
#include <corvane/utils/Text.h>

#include <algorithm>
#include <array>
#include <optional>
#include <span>
#include <stdexcept>

namespace corvane::http {

namespace {

namespace chrono = std::chrono;

constexpr auto npos = std::string_view::npos;
// Caps the expiry from a max-age, so that adding a huge age to the current time cannot overflow.
constexpr utc_time latestExpiry = chrono::sys_days(chrono::year(9999) / 12 / 31);

/// What the parts after the first ask for. Of two that can be read, the later one counts.
struct Attributes
{
    std::optional<std::string> domain;
    std::optional<std::string> path;
    std::optional<utc_time> expires;
    std::optional<utc_time> maxAgeExpiry;
    same_site_policy sameSite = same_site_policy::strict;
    bool secure = false;
    bool httpOnly = false;
};

/// Reads the number of seconds that the text begins with.
std::optional<utc_time> parseMaxAge(std::string_view text)
{
    // Text after the digits is ignored: "60abc" counts as 60 seconds.
    const RegexMatch match = regexSearch(text, R"(^([+-]?)(\d+))");
    if (!match)
        return std::nullopt;

    // Digits that give no 64-bit number count as the longest age, which the cap below then
    // shortens.
    const chrono::seconds age(ascii::parseInteger<std::int64_t>(match[2]).value_or(chrono::seconds::max().count()));
    // "0" and "-5" both mean a cookie that has already expired, which makes the store drop the one
    // it has.
    if (match[1] == "-" || age == chrono::seconds::zero())
        return cookie::earliest_expiry;
    const utc_time now = utc_now();
    return now + std::min(age, latestExpiry - now);
}

void readValueAttribute(std::string_view name, std::string_view value, Attributes& attributes)
{
    // The name only has to begin with the key, so the space in "Path =/" does not matter.
    const auto is = [&](std::string_view key) { return ascii::startsWithIgnoreCase(name, key); };
    const std::string_view trimmed = ascii::trim(value);
    if (is("domain")) {
        attributes.domain = value;
    } else if (is("path")) {
        attributes.path = value;
    } else if (is("expires")) {
        // A date that cannot be read leaves an earlier readable one in place.
        if (const auto expiry = ParseHttpDate(trimmed))
            attributes.expires = expiry;
    } else if (is("max-age")) {
        if (const auto expiry = parseMaxAge(trimmed))
            attributes.maxAgeExpiry = expiry;
    } else if (is("samesite") && ascii::equalsIgnoreCase(trimmed, "strict")) {
        attributes.sameSite = same_site_policy::strict;
    } else if (is("samesite") && ascii::equalsIgnoreCase(trimmed, "lax")) {
        attributes.sameSite = same_site_policy::lax;
    }
}

Attributes readAttributes(std::span<const std::string> parts)
{
    Attributes attributes;
    for (const std::string& part : parts) {
        // The flags have to be the whole part: "Secure=1" falls through to `readValueAttribute`,
        // which knows no such name. A part with an empty value, such as "Path=", is skipped and
        // leaves the default.
        if (ascii::equalsIgnoreCase(ascii::trim(part), "secure"))
            attributes.secure = true;
        else if (ascii::equalsIgnoreCase(ascii::trim(part), "httponly"))
            attributes.httpOnly = true;
        else if (const auto [name, value] = splitOnce(ascii::trimStart(part), "="); !value.empty())
            readValueAttribute(name, value, attributes);
    }
    return attributes;
}

std::string normalDomain(std::string_view domain)
{
    // Drops one leading dot, so ".Example.com" becomes "example.com".
    return ascii::toLower(domain.substr(domain.starts_with('.') ? 1 : 0));
}

/// A host may set cookies for itself and for the domains above it, but not for a top-level one.
bool maySetCookiesFor(std::string_view rawHost, std::string_view rawDomain)
{
    const std::string host = normalDomain(rawHost);
    const std::string domain = normalDomain(rawDomain);
    // "a.b.com" may set cookies for "b.com" but not for "com", which has no inner dot. The dot put
    // before the domain keeps "xb.com" from matching "b.com", and the trimming keeps the final dot
    // of "com." from counting as an inner one.
    return host == domain || (host.ends_with('.' + domain) && ascii::trim(domain, ".").find('.') != npos);
}

std::string_view unquote(std::string_view value)
{
    // A lone quote mark both starts and ends the value, so the length has to be checked before two
    // characters are taken off.
    const bool quoted = value.size() >= 2 && value.starts_with('"') && value.ends_with('"');
    return quoted ? value.substr(1, value.size() - 2) : value;
}

cookie makeCookie(std::string_view name, std::string_view value, const Attributes& attributes, std::string_view host,
                  std::string_view defaultPath)
{
    cookie result;
    result.set_name(name);
    result.set_value(value);
    // Without a domain attribute the cookie belongs to the exact host and is not sent to its
    // subdomains.
    result.set_domain(attributes.domain ? *attributes.domain : host);
    result.set_host_only(!attributes.domain);
    result.set_path(attributes.path ? *attributes.path : defaultPath);
    // A max-age wins over an expires date, whichever came first in the text. With neither, no
    // expiry is set.
    if (const auto expiry = attributes.maxAgeExpiry ? attributes.maxAgeExpiry : attributes.expires) {
        result.set_expires(*expiry);
        result.set_has_expires(true);
    }
    result.set_secure(attributes.secure);
    result.set_http_only(attributes.httpOnly);
    result.set_same_site(attributes.sameSite);
    return result;
}

} // namespace

bool parse_set_cookie(cookie& out, std::string_view text, std::string_view host, std::string_view default_path,
                      bool secure)
{
    // One closing semicolon is dropped, so that "a=b;" gives a single part and counts as a bare
    // pair below.
    const auto parts = splitAll(text.substr(0, text.size() - (text.ends_with(';') ? 1 : 0)), ";");
    const std::string_view pair = parts.front();
    const auto equals = pair.find('=');
    const std::string_view name = ascii::trim(pair.substr(0, equals));
    // An empty value is accepted, an empty name is not.
    if (equals == npos || name.empty())
        return false;

    Attributes attributes = readAttributes(std::span(parts).subspan(1));
    // A bare pair takes its secure flag from the connection. It cannot carry the Secure attribute
    // that both name prefixes demand, so such names are refused.
    if (parts.size() == 1) {
        if (name.starts_with("__Host-") || name.starts_with("__Secure-"))
            return false;
        attributes.secure = secure;
    }
    // A secure cookie is accepted only over a secure connection.
    if ((attributes.secure && !secure) || (attributes.domain && !maySetCookiesFor(host, *attributes.domain)))
        return false;

    // An overflow while the cookie is built counts as a refusal; other exceptions reach the
    // caller.
    try {
        out = makeCookie(name, unquote(ascii::trim(pair.substr(equals + 1))), attributes, host, default_path);
        return true;
    } catch (const std::overflow_error&) {
        return false;
    }
}

} // namespace corvane::http
