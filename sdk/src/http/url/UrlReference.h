#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace corvane::http {

/// The five components of a URL or of a relative reference (RFC 3986). The split validates nothing, because servers
/// redirect to texts that a strict parser refuses.
struct UrlReference
{
    static UrlReference split(std::string_view text);

    /// What this reference means in the document at `base`.
    UrlReference resolvedAgainst(const UrlReference& base) const;

    std::string toString() const;

    std::optional<std::string> scheme;
    std::optional<std::string> authority;
    std::string path;
    std::optional<std::string> query;
    std::optional<std::string> fragment;
};

} // namespace corvane::http
