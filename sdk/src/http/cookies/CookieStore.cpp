/*
 * Stores cookies in groups by reversed domain and collects those that suit a request. The search
 * starts at the full host and climbs to its parents: for "a.b.c" it looks up "c.b.a", "c.b" and
 * "c". Cookies that expire in the store are passed over by the search but stay until they are
 * replaced or cleared.
 */
#include <corvane/http/cookies/CookieStore.h>

#include <corvane/utils/Ascii.h>

namespace corvane::http {

namespace {

constexpr std::size_t maxHostLength = 255;

bool goesWith(const cookie& item, std::string_view host, std::string_view path, bool secure)
{
    return (!item.host_only() || item.domain() == host) && (!item.secure() || secure) &&
           ascii::startsWithIgnoreCase(path.empty() ? "/" : path, item.path()) && !item.is_expired();
}

/// "c.b" for the reversed domain "c.b.a", and nothing for "c".
std::string_view parentOf(std::string_view reversedDomain)
{
    const auto dot = reversedDomain.rfind('.');
    return reversedDomain.substr(0, dot == std::string_view::npos ? 0 : dot);
}

} // namespace

void cookie_store::insert(cookie item)
{
    auto& siblings = m_byReversedDomain[item.reversed_domain()];
    // Name, path and domain identify a cookie. The old one goes even if the new one has expired,
    // which is how a server deletes a cookie.
    std::erase_if(siblings, [&](const cookie& old) { return old.name() == item.name() && old.path() == item.path(); });
    if (!item.is_expired())
        siblings.push_back(std::move(item));
}

std::vector<cookie> cookie_store::find(std::string_view host, std::string_view path, bool secure) const
{
    if (host.size() > maxHostLength)
        return {};

    const std::string lowerHost = ascii::toLower(host);
    const std::string reversedHost = reverse_domain(lowerHost);
    std::vector<cookie> found;
    // The keys are views into `reversedHost`. A missing group does not end the climb, as a parent
    // may still have cookies.
    for (std::string_view key = reversedHost; !key.empty(); key = parentOf(key)) {
        const auto group = m_byReversedDomain.find(key);
        if (group == m_byReversedDomain.end())
            continue;
        for (const cookie& item : group->second) {
            if (goesWith(item, lowerHost, path, secure))
                found.push_back(item);
        }
    }
    return found;
}

void cookie_store::clear()
{
    m_byReversedDomain.clear();
}

} // namespace corvane::http
