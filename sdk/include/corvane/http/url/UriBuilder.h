#pragma once

#include <corvane/http/url/Uri.h>

#include <string_view>

namespace corvane::http {

/// Takes URL texts apart at their delimiters and edits the parts. Nothing is validated, decoded or encoded.
class UriBuilder
{
public:
    UriBuilder() = default;
    explicit UriBuilder(std::string_view text);

    /// Merges the parts of the text into those already here. Without "://", the text begins with a host only if the
    /// builder has none. Throws `UriException` for an empty text and for a second "://", "#" or "?".
    UriBuilder& parse(std::string_view text);

    /// Merges parameters separated by "&" or ";". Within the text the first of a name wins.
    UriBuilder& parseQuery(std::string_view text);

    /// Appends the segments that are not empty.
    UriBuilder& addSegments(const std::vector<std::string>& segments);
    UriBuilder& addSegments(std::string_view path);

    template <class Iterator>
    UriBuilder& addSegments(Iterator first, Iterator last)
    {
        return addSegments(std::vector<std::string>(first, last));
    }

    UriBuilder& addQuery(const Uri::Query& parameters);
    UriBuilder& removeQuery(const std::string& name);

    UriBuilder& setScheme(std::string scheme);
    UriBuilder& setHost(std::string host);
    UriBuilder& setFile(std::string file);
    UriBuilder& setFragment(std::string fragment);

    UriBuilder& clearQuery();
    UriBuilder& clearFragment();
    /// Clears the directory segments, not the file.
    UriBuilder& clearPath();
    UriBuilder& clearFile();

    Uri build() const;
    std::string toString() const;

private:
    void parseHostAndPath(std::string_view text, bool hasScheme);

    Uri m_parts;
};

} // namespace corvane::http
