#pragma once

#include <chrono>
#include <functional>
#include <string>
#include <string_view>

namespace corvane::http {

using utc_time = std::chrono::sys_seconds;
using utc_clock = std::function<utc_time()>;

/// The clock that cookies have by default.
utc_time utc_now();

enum class same_site_policy
{
    strict,
    lax,
};

/// One HTTP cookie, as a plain value. A setter that would make its texts exceed `max_size` together throws
/// `std::overflow_error` and changes nothing.
class cookie
{
public:
    static constexpr std::size_t max_size = 65535;
    static constexpr utc_time earliest_expiry = std::chrono::sys_days(std::chrono::year(1400) / 1 / 1);

    cookie() = default;
    /// Throws `std::invalid_argument` for an empty clock.
    explicit cookie(utc_clock clock);

    const std::string& name() const { return m_name; }
    const std::string& value() const { return m_value; }
    const std::string& domain() const { return m_domain; }
    const std::string& path() const { return m_path; }
    /// "c.b.a" for the domain "a.b.c".
    const std::string& reversed_domain() const { return m_reversedDomain; }

    void set_name(std::string_view name) { replace_text(m_name, name); }
    void set_value(std::string_view value) { replace_text(m_value, value); }
    void set_path(std::string_view path) { replace_text(m_path, path); }
    /// Drops one leading dot and folds the domain to lower case.
    void set_domain(std::string_view domain);

    /// Whether `expires` means anything. Without it the cookie lasts for the session.
    bool has_expires() const { return m_hasExpires; }
    void set_has_expires(bool hasExpires) { m_hasExpires = hasExpires; }

    utc_time expires() const { return m_expires; }
    /// Does not set `has_expires`.
    void set_expires(utc_time expires) { m_expires = expires; }

    /// Whether the cookie is kept from the subdomains of its domain.
    bool host_only() const { return m_hostOnly; }
    void set_host_only(bool hostOnly) { m_hostOnly = hostOnly; }

    bool secure() const { return m_secure; }
    void set_secure(bool secure) { m_secure = secure; }

    bool http_only() const { return m_httpOnly; }
    void set_http_only(bool httpOnly) { m_httpOnly = httpOnly; }

    same_site_policy same_site() const { return m_sameSite; }
    void set_same_site(same_site_policy policy) { m_sameSite = policy; }

    bool is_expired() const { return m_hasExpires && m_clock() >= m_expires; }

    void swap(cookie& other) noexcept;

private:
    void replace_text(std::string& field, std::string_view text);
    void throw_on_data_overflow(std::size_t removed, std::size_t added) const;

    utc_clock m_clock = utc_now;
    std::string m_name;
    std::string m_value;
    std::string m_domain;
    std::string m_path;
    std::string m_reversedDomain;
    utc_time m_expires = earliest_expiry;
    bool m_hasExpires = false;
    bool m_hostOnly = false;
    bool m_secure = false;
    bool m_httpOnly = false;
    same_site_policy m_sameSite = same_site_policy::strict;
};

/// The labels of a domain in reverse order. A final dot is left out.
std::string reverse_domain(std::string_view domain);

} // namespace corvane::http
