#pragma once

#include <corvane/http/cookies/cookie.h>

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace corvane::http {

/// The cookies of one client identity. It has no lock: its owner serialises all use of it.
class cookie_store
{
public:
    /// Replaces the cookie of the same domain, name and path. An expired cookie only deletes that one.
    void insert(cookie item);

    /// Copies of the unexpired cookies that go with a request: those of the most specific domain first, and within
    /// a domain in the order of insertion. A cookie's path need only be a prefix of `path`, ignoring case.
    std::vector<cookie> find(std::string_view host, std::string_view path, bool secure) const;

    void clear();

private:
    std::map<std::string, std::vector<cookie>, std::less<>> m_byReversedDomain;
};

} // namespace corvane::http
