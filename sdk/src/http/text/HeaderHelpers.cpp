#include <corvane/http/text/HeaderHelpers.h>

#include <corvane/utils/Ascii.h>
#include <corvane/utils/Regex.h>
#include <corvane/utils/Text.h>

#include <algorithm>
#include <array>

namespace corvane::http {

namespace {

std::vector<std::string_view> valuesOf(const HttpHeaders& headers, std::string_view wanted)
{
    std::vector<std::string_view> values;
    for (const auto& [name, value] : headers) {
        if (ascii::equalsIgnoreCase(name, wanted))
            values.push_back(value);
    }
    return values;
}

void store(CookieMap& cookies, const std::pair<std::string, std::string>& pair)
{
    if (pair.second.empty())
        cookies.erase(pair.first);
    else
        cookies[pair.first] = pair.second;
}

} // namespace

bool IsChunked(const HttpHeaders& headers)
{
    const std::vector<std::string_view> fields = valuesOf(headers, "Transfer-Encoding");
    if (fields.empty())
        return false;
    const std::string_view list = fields.back();
    const std::size_t comma = list.rfind(',');
    return ascii::equalsIgnoreCase(ascii::trim(list.substr(comma == std::string_view::npos ? 0 : comma + 1)),
                                   "chunked");
}

std::optional<ContentRange> ParseContentRange(const HttpHeaders& headers)
{
    return ParseContentRangeValue(headers.value("Content-Range"));
}

std::optional<ContentRange> ParseContentRangeValue(std::string_view value)
{
    const RegexMatch match = regexSearch(value, R"(bytes\s*(\d+)-(\d+)/(\d+|\*))");
    const auto first = ascii::parseInteger<std::uint64_t>(match[1]);
    const auto last = ascii::parseInteger<std::uint64_t>(match[2]);
    const auto total = ascii::parseInteger<std::uint64_t>(match[3]);
    if (!first || !last || (!total && match[3] != "*"))
        return std::nullopt;
    return ContentRange{*first, *last, total};
}

std::optional<std::uint64_t> FindHeaderNumber(const HttpHeaders& headers, std::string_view name)
{
    for (const std::string_view value : valuesOf(headers, name)) {
        if (const auto number = ascii::parseInteger<std::uint64_t>(value.substr(value.starts_with('+') ? 1 : 0)))
            return number;
    }
    return std::nullopt;
}

std::optional<std::uint64_t> GetContentLength(const HttpHeaders& headers)
{
    return FindHeaderNumber(headers, "Content-Length");
}

std::uint64_t GetContentLength(const HttpHeaders& headers, std::uint64_t defaultLength)
{
    return GetContentLength(headers).value_or(defaultLength);
}

std::string GetContentType(const HttpHeaders& headers)
{
    return headers.value("Content-Type");
}

std::string GetLocation(const HttpHeaders& headers)
{
    return headers.value("Location");
}

void CollectSetCookies(const HttpHeaders& headers, CookieMap& cookies)
{
    std::vector<std::pair<std::string, std::string>> pairs;
    for (const std::string_view value : valuesOf(headers, "Set-Cookie"))
        pairs.push_back(ParseCookiePair(value));

    std::ranges::stable_sort(pairs, {}, [](const auto& pair) { return pair.second.size(); });
    for (const auto& pair : pairs)
        store(cookies, pair);
}

CookieMap CollectSetCookies(const HttpHeaders& headers)
{
    CookieMap cookies;
    CollectSetCookies(headers, cookies);
    return cookies;
}

std::pair<std::string, std::string> ParseCookiePair(std::string_view text)
{
    const std::string_view pair = ascii::trimStart(text.substr(0, text.find(';')));
    const auto equals = pair.find('=');
    if (equals == 0 || equals == std::string_view::npos)
        return {};
    const std::string_view value = ascii::trimStart(pair.substr(equals + 1));
    return {std::string(pair.substr(0, equals)), std::string(value == R"("")" ? "" : value)};
}

CookieMap ParseCookieHeader(std::string_view text)
{
    CookieMap cookies;
    for (const std::string& piece : splitAll(text, ";"))
        store(cookies, ParseCookiePair(piece));
    return cookies;
}

std::string BuildCookieHeader(const CookieMap& cookies)
{
    std::string text;
    for (const auto& [name, value] : cookies)
        text += (text.empty() ? "" : "; ") + name + '=' + value;
    return text;
}

std::optional<std::chrono::sys_seconds> ParseHttpDate(std::string_view text)
{
    static constexpr std::array<std::string_view, 12> months = {"jan", "feb", "mar", "apr", "may", "jun",
                                                                "jul", "aug", "sep", "oct", "nov", "dec"};
    const RegexMatch match =
        regexSearch(text, R"(^[A-Za-z]+, ?(\d\d?)[ -]([A-Za-z]{3})[ -](\d{4}) (\d\d):(\d\d):(\d\d))");
    if (!match)
        return std::nullopt;

    const auto number = [&](std::size_t group) { return ascii::parseInteger<int>(match[group]).value(); };
    const auto month = static_cast<int>(std::ranges::find(months, ascii::toLower(match[2])) - months.begin()) + 1;
    const auto date = std::chrono::year(number(3)) / month / number(1);
    if (!date.ok())
        return std::nullopt;
    return std::chrono::sys_days(date) + std::chrono::hours(number(4)) + std::chrono::minutes(number(5)) +
           std::chrono::seconds(number(6));
}

std::optional<std::chrono::seconds> ParseRetryAfter(const HttpHeaders& headers, std::chrono::sys_seconds now)
{
    const std::string value(ascii::trim(headers.value("Retry-After")));
    // A wait past any bound stays past it, and fits into every duration that it is turned into: over a century.
    constexpr std::uint64_t longest = std::uint64_t(1) << 32;
    if (const auto seconds = ascii::parseInteger<std::uint64_t>(value))
        return std::chrono::seconds(static_cast<std::int64_t>(std::min(*seconds, longest)));
    // More digits than a number holds.
    if (!value.empty() && std::ranges::all_of(value, [](char c) { return ascii::isDigit(c); }))
        return std::chrono::seconds(static_cast<std::int64_t>(longest));
    const auto date = ParseHttpDate(value);
    if (!date)
        return std::nullopt;
    const std::chrono::sys_seconds answered = ParseHttpDate(headers.value("Date")).value_or(now);
    return std::clamp(*date - answered, std::chrono::seconds(0), std::chrono::seconds(longest));
}

} // namespace corvane::http
