#include <corvane/http/url/Uri.h>

namespace corvane::http {

namespace {

std::vector<std::string> normalise(const std::vector<std::string>& segments)
{
    std::vector<std::string> result;
    for (const std::string& segment : segments) {
        if (segment == ".." && !result.empty() && result.back() != "..")
            result.pop_back();
        else if (!segment.empty() && segment != ".")
            result.push_back(segment);
    }
    return result;
}

} // namespace

Uri::Uri(std::string scheme, std::string host, const std::vector<std::string>& segments, std::string file, Query query,
         std::string fragment)
    : scheme(std::move(scheme)),
      host(std::move(host)),
      segments(normalise(segments)),
      file(std::move(file)),
      query(std::move(query)),
      fragment(std::move(fragment))
{}

std::string Uri::toString() const
{
    std::string text = (scheme.empty() ? "" : scheme + "://") + host + '/';
    for (const std::string& segment : normalise(segments))
        text += segment + '/';
    text += file;

    char separator = '?';
    for (const auto& [name, value] : query) {
        if (!name.empty())
            text += std::exchange(separator, '&') + (value.empty() ? name : name + '=' + value);
    }
    return fragment.empty() ? text : text + '#' + fragment;
}

} // namespace corvane::http
