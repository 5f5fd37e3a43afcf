#include <corvane/http/url/Url.h>

#include <boost/url/parse.hpp>

namespace corvane::http {

namespace {

/// Boost.URL takes the "x" of "http://host:x" for the beginning of the path.
bool hasStrayTextAfterAuthority(const boost::urls::url_view& url)
{
    return url.has_authority() && !url.encoded_path().empty() && !url.encoded_path().starts_with('/');
}

} // namespace

bool ParseUri(std::string_view text, UriParts& parts)
{
    parts = {};
    auto url = boost::urls::parse_uri(text);

    // Boost.URL ends a host after four numbers, also in "1.2.3.4.example". Only lengths are needed here, so such a
    // host is measured in a copy where it begins with a letter.
    std::string copy;
    if (url && url->host_type() == boost::urls::host_type::ipv4) {
        copy = text;
        copy[url->encoded_host().data() - text.data()] = 'x';
        url = boost::urls::parse_uri(copy);
    }
    if (!url || hasStrayTextAfterAuthority(*url))
        return false;

    // The parts follow each other in the text, so each position comes from the lengths before it.
    std::size_t offset = 0;
    const auto next = [&offset](std::size_t delimiterLength, std::size_t length) {
        const UriParts::Range range{offset + delimiterLength, length};
        offset = range.offset + length;
        return range;
    };
    parts.scheme = next(0, url->scheme().size());
    parts.userinfo = next(std::string_view(url->has_authority() ? "://" : ":").size(), url->encoded_userinfo().size());
    parts.host = next(url->has_userinfo(), url->encoded_host().size());
    parts.port = next(url->has_port(), url->port().size());
    parts.path = next(0, url->encoded_path().size());
    parts.query = next(url->has_query(), url->encoded_query().size());
    parts.fragment = next(url->has_fragment(), url->encoded_fragment().size());
    return true;
}

Url::Url(std::string text) : m_text(std::move(text))
{
    m_parsed = ParseUri(m_text, m_parts);
}

std::string Url::host() const
{
    const std::string host = bracketedHost();
    return host.starts_with('[') ? host.substr(1, host.size() - 2) : host;
}

std::string Url::target() const
{
    return (m_parts.path.length == 0 ? "/" : path()) + (m_parts.query.length == 0 ? "" : '?' + query());
}

std::string Url::decodedPath() const
{
    const auto url = boost::urls::parse_uri(m_text);
    return m_parsed && url ? url->path() : std::string();
}

std::string Url::part(UriParts::Range range) const
{
    // A value that was moved from still has its ranges, but no text.
    return m_text.empty() ? std::string() : m_text.substr(range.offset, range.length);
}

} // namespace corvane::http
