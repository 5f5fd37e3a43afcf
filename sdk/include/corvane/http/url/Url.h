#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace corvane::http {

/// Where the parts of a URL lie in its text, without their delimiters.
/// A part that is absent is an empty range at the place where it would stand.
struct UriParts
{
    struct Range
    {
        std::size_t offset = 0;
        std::size_t length = 0;
    };

    Range scheme;
    Range userinfo;
    /// With the brackets of an IPv6 literal.
    Range host;
    Range port;
    Range path;
    Range query;
    Range fragment;
};

/// True when the whole text is an absolute URI of RFC 3986. Otherwise all parts are left empty.
bool ParseUri(std::string_view text, UriParts& parts);

/// A URL text, checked and taken apart once. An invalid text throws nothing: `parsed` is false and every part is
/// empty. Parts are given as they are written, neither decoded nor folded to lower case.
class Url
{
public:
    Url() = default;
    explicit Url(std::string text);

    bool parsed() const { return m_parsed; }
    const std::string& text() const { return m_text; }
    const UriParts& parts() const { return m_parts; }

    std::string scheme() const { return part(m_parts.scheme); }
    std::string userinfo() const { return part(m_parts.userinfo); }
    /// For the resolver and for TLS: an IPv6 literal has no brackets.
    std::string host() const;
    /// For the Host header and CONNECT: an IPv6 literal keeps its brackets.
    std::string bracketedHost() const { return part(m_parts.host); }
    std::string port() const { return part(m_parts.port); }
    std::string path() const { return part(m_parts.path); }
    std::string query() const { return part(m_parts.query); }
    std::string fragment() const { return part(m_parts.fragment); }

    /// What a request line asks for: the path, "/" if there is none, then "?" and the query unless that is empty.
    std::string target() const;
    /// The path with its percent escapes decoded, as the file that a file URL names: "file:///a%20b" names "/a b".
    std::string decodedPath() const;

private:
    std::string part(UriParts::Range range) const;

    std::string m_text;
    UriParts m_parts;
    bool m_parsed = false;
};

} // namespace corvane::http
