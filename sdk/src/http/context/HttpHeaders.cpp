/*
 * Keeps header fields in the order they were added and compares their names without regard to
 * case. Setting a field changes the first one of that name or adds it at the end, while appending
 * always adds, so a name can occur more than once. Lookups return the first.
 */
#include <corvane/http/context/HttpHeaders.h>

#include <corvane/http/text/HeaderHelpers.h>
#include <corvane/utils/Ascii.h>

#include <algorithm>

namespace corvane::http {

namespace {

// The predicate holds only a view, so the name has to outlive it.
auto isNamed(std::string_view name)
{
    return [name](const HttpHeaders::Field& field) { return ascii::equalsIgnoreCase(field.first, name); };
}

} // namespace

HttpHeaders HttpHeaders::setCookies(HttpHeaders headers, const HttpCookies& cookies)
{
    // Without this check an empty Cookie field would be added.
    if (!cookies.empty()) {
        std::string& text = headers.entry("Cookie").second;
        if (!text.empty())
            text += "; ";
        text += BuildCookieHeader(cookies);
    }
    return headers;
}

HttpHeaders::iterator HttpHeaders::find(std::string_view name)
{
    return std::ranges::find_if(m_fields, isNamed(name));
}

HttpHeaders::const_iterator HttpHeaders::find(std::string_view name) const
{
    return std::ranges::find_if(m_fields, isNamed(name));
}

// A missing field and an empty one both give an empty string; `find` tells them apart.
std::string HttpHeaders::value(std::string_view name) const
{
    const auto field = find(name);
    return field == end() ? std::string() : field->second;
}

HttpHeaders::Field& HttpHeaders::entry(std::string_view name)
{
    const auto field = find(name);
    return field == end() ? m_fields.emplace_back(name, std::string()) : *field;
}

HttpHeaders& HttpHeaders::set(std::string_view name, std::string value)
{
    // An existing field keeps the spelling of its name, and later duplicates keep their values.
    entry(name).second = std::move(value);
    return *this;
}

HttpHeaders& HttpHeaders::set(const Field& field)
{
    return set(field.first, field.second);
}

HttpHeaders& HttpHeaders::set(const HttpHeaders& other)
{
    // If `other` repeats a name, its last value wins.
    for (const Field& field : other)
        set(field);
    return *this;
}

HttpHeaders& HttpHeaders::setUserAgent(std::string value)
{
    return set("User-Agent", std::move(value));
}

HttpHeaders& HttpHeaders::append(std::string name, std::string value)
{
    m_fields.emplace_back(std::move(name), std::move(value));
    return *this;
}

void HttpHeaders::remove(std::string_view name)
{
    std::erase_if(m_fields, isNamed(name));
}

} // namespace corvane::http
