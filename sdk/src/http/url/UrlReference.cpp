#include "url/UrlReference.h"

#include <corvane/utils/Ascii.h>
#include <corvane/utils/Text.h>

#include <boost/algorithm/string/join.hpp>

#include <algorithm>

namespace corvane::http {

namespace {

constexpr auto npos = std::string_view::npos;

/// Takes what follows the first delimiter off the text, and returns it.
std::optional<std::string> takeSuffix(std::string_view& text, char delimiter)
{
    const auto position = text.find(delimiter);
    if (position == npos)
        return std::nullopt;
    std::string suffix(text.substr(position + 1));
    text = text.substr(0, position);
    return suffix;
}

bool isScheme(std::string_view text)
{
    const auto allowed = [](char c) { return ascii::isAlnum(c) || c == '+' || c == '-' || c == '.'; };
    return !text.empty() && ascii::isAlpha(text.front()) && std::ranges::all_of(text, allowed);
}

std::string removeDotSegments(std::string_view path)
{
    const bool absolute = path.starts_with('/');
    const auto segments = splitAll(path.substr(absolute ? 1 : 0), "/");
    const auto isDots = [](const std::string& segment) { return segment == "." || segment == ".."; };

    std::vector<std::string> kept;
    for (const std::string& segment : segments) {
        if (!isDots(segment))
            kept.push_back(segment);
        else if (segment == ".." && !kept.empty())
            kept.pop_back();
    }
    // Final dots name a directory.
    if (isDots(segments.back()))
        kept.emplace_back();
    return (absolute ? "/" : "") + boost::join(kept, "/");
}

/// The path up to and including its last "/".
std::string directoryOf(const UrlReference& url)
{
    return url.authority && url.path.empty() ? "/" : url.path.substr(0, url.path.rfind('/') + 1);
}

} // namespace

UrlReference UrlReference::split(std::string_view text)
{
    UrlReference reference;
    reference.fragment = takeSuffix(text, '#');
    reference.query = takeSuffix(text, '?');
    if (const auto colon = text.find(':'); colon != npos && isScheme(text.substr(0, colon))) {
        reference.scheme = ascii::toLower(text.substr(0, colon));
        text.remove_prefix(colon + 1);
    }
    if (text.starts_with("//")) {
        text.remove_prefix(2);
        reference.authority = text.substr(0, text.find('/'));
        text.remove_prefix(reference.authority->size());
    }
    reference.path = text;
    return reference;
}

UrlReference UrlReference::resolvedAgainst(const UrlReference& base) const
{
    UrlReference target = *this;
    if (!scheme)
        target.scheme = base.scheme;
    if (!scheme && !authority) {
        target.authority = base.authority;
        if (path.empty()) {
            target.path = base.path;
            target.query = query ? query : base.query;
            return target;
        }
        if (!path.starts_with('/'))
            target.path = directoryOf(base) + path;
    }
    target.path = removeDotSegments(target.path);
    return target;
}

std::string UrlReference::toString() const
{
    return (scheme ? *scheme + ':' : "") + (authority ? "//" + *authority : "") + path + (query ? '?' + *query : "") +
           (fragment ? '#' + *fragment : "");
}

} // namespace corvane::http
