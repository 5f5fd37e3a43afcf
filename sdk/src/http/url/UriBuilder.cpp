#include <corvane/http/url/UriBuilder.h>

#include <corvane/utils/Text.h>

#include <optional>

namespace corvane::http {

namespace {

UriException incorrectPart(std::string_view text)
{
    return UriException("Uri part '" + std::string(text) + "' is incorrect");
}

/// Takes what follows the delimiter off the text, and returns it.
std::optional<std::string> cutOff(std::string& text, char delimiter)
{
    const auto pieces = splitTrimmed(text, delimiter);
    if (pieces.size() > 2)
        throw incorrectPart(text);
    text = pieces[0];
    return pieces.size() == 2 ? std::optional(pieces[1]) : std::nullopt;
}

} // namespace

UriBuilder::UriBuilder(std::string_view text)
{
    parse(text);
}

UriBuilder& UriBuilder::parse(std::string_view text)
{
    if (text.empty())
        throw UriException("Url is empty");

    const auto pieces = splitAll(text, "://");
    const bool hasScheme = pieces.size() == 2;
    if (pieces.size() > 2 || pieces.front().empty())
        throw incorrectPart(text);
    if (hasScheme)
        setScheme(pieces.front());

    std::string rest = pieces.back();
    if (const auto fragment = cutOff(rest, '#'))
        setFragment(*fragment);
    if (const auto query = cutOff(rest, '?'))
        parseQuery(*query);
    parseHostAndPath(rest, hasScheme);
    return *this;
}

void UriBuilder::parseHostAndPath(std::string_view text, bool hasScheme)
{
    auto pieces = splitTrimmed(text, '/');
    const std::string& first = pieces.front();
    if (hasScheme || (m_parts.host.empty() && !first.empty() && first != "." && first != "..")) {
        setHost(first);
        pieces.erase(pieces.begin());
    }
    if (!pieces.empty() && !text.ends_with('/')) {
        setFile(pieces.back());
        pieces.pop_back();
    }
    addSegments(pieces);
}

UriBuilder& UriBuilder::parseQuery(std::string_view text)
{
    Uri::Query parameters;
    for (const std::string& piece : splitTrimmed(text, "&;")) {
        if (auto parameter = splitOnce(piece, "="); !parameter.first.empty())
            parameters.insert(std::move(parameter));
    }
    return addQuery(parameters);
}

UriBuilder& UriBuilder::addSegments(const std::vector<std::string>& segments)
{
    for (const std::string& segment : segments) {
        if (!segment.empty())
            m_parts.segments.push_back(segment);
    }
    return *this;
}

UriBuilder& UriBuilder::addSegments(std::string_view path)
{
    return addSegments(splitTrimmed(path, '/'));
}

UriBuilder& UriBuilder::addQuery(const Uri::Query& parameters)
{
    for (const auto& [name, value] : parameters)
        m_parts.query[name] = value;
    return *this;
}

UriBuilder& UriBuilder::removeQuery(const std::string& name)
{
    m_parts.query.erase(name);
    return *this;
}

UriBuilder& UriBuilder::setScheme(std::string scheme)
{
    m_parts.scheme = std::move(scheme);
    return *this;
}

UriBuilder& UriBuilder::setHost(std::string host)
{
    m_parts.host = std::move(host);
    return *this;
}

UriBuilder& UriBuilder::setFile(std::string file)
{
    m_parts.file = std::move(file);
    return *this;
}

UriBuilder& UriBuilder::setFragment(std::string fragment)
{
    m_parts.fragment = std::move(fragment);
    return *this;
}

UriBuilder& UriBuilder::clearQuery()
{
    m_parts.query.clear();
    return *this;
}

UriBuilder& UriBuilder::clearFragment()
{
    m_parts.fragment.clear();
    return *this;
}

UriBuilder& UriBuilder::clearPath()
{
    m_parts.segments.clear();
    return *this;
}

UriBuilder& UriBuilder::clearFile()
{
    m_parts.file.clear();
    return *this;
}

Uri UriBuilder::build() const
{
    return {m_parts.scheme, m_parts.host, m_parts.segments, m_parts.file, m_parts.query, m_parts.fragment};
}

std::string UriBuilder::toString() const
{
    return m_parts.toString();
}

} // namespace corvane::http
