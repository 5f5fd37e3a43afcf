/*
 * Keeps a cookie's text fields within one shared size limit and stores its domain in two forms, in
 * lower case and with the labels reversed. The new total is checked before a field is assigned, so
 * text that does not fit throws and leaves the cookie as it was.
 */
#include <corvane/http/cookies/cookie.h>

#include <corvane/utils/Ascii.h>
#include <corvane/utils/Text.h>

#include <boost/algorithm/string/join.hpp>

#include <algorithm>
#include <stdexcept>

namespace corvane::http {

utc_time utc_now()
{
    return std::chrono::floor<std::chrono::seconds>(std::chrono::system_clock::now());
}

cookie::cookie(utc_clock clock) : m_clock(std::move(clock))
{
    if (!m_clock)
        throw std::invalid_argument("cookie: undefined utc getter");
}

void cookie::set_domain(std::string_view domain)
{
    std::string stored = ascii::toLower(domain.substr(domain.starts_with('.') ? 1 : 0));
    // Both forms are built before either field changes: ".Example.COM" gives "example.com" and
    // "com.example", which add 22 bytes to the total.
    std::string reversed = reverse_domain(stored);
    throw_on_data_overflow(m_domain.size() + m_reversedDomain.size(), stored.size() + reversed.size());
    m_domain = std::move(stored);
    m_reversedDomain = std::move(reversed);
}

void cookie::swap(cookie& other) noexcept
{
    std::swap(*this, other);
}

void cookie::replace_text(std::string& field, std::string_view text)
{
    throw_on_data_overflow(field.size(), text.size());
    field = text;
}

void cookie::throw_on_data_overflow(std::size_t removed, std::size_t added) const
{
    // `removed` must be the size of fields counted here, or the subtraction could wrap; a total of
    // exactly max_size still fits.
    const std::size_t size = m_name.size() + m_value.size() + m_domain.size() + m_path.size() + m_reversedDomain.size();
    if (size - removed + added > max_size)
        throw std::overflow_error("cookie overflow");
}

std::string reverse_domain(std::string_view domain)
{
    if (domain.ends_with('.'))
        domain.remove_suffix(1);
    auto labels = splitAll(domain, ".");
    std::ranges::reverse(labels);
    return boost::join(labels, ".");
}

} // namespace corvane::http
