#pragma once

#include <map>
#include <stdexcept>
#include <string>
#include <vector>

namespace corvane::http {

class UriException : public std::invalid_argument
{
public:
    using std::invalid_argument::invalid_argument;
};

/// A URL as editable parts, usually made by `UriBuilder`. Its text does not keep the order of the parameters, so a
/// signed URL must not pass through it. To check a URL or to read its parts, use `Url`.
struct Uri
{
    using Query = std::map<std::string, std::string>;

    Uri() = default;
    /// Resolves "." and ".." in `segments`.
    Uri(std::string scheme, std::string host, const std::vector<std::string>& segments, std::string file, Query query,
        std::string fragment);

    std::string toString() const;

    std::string scheme;
    /// With user information and port.
    std::string host;
    /// The directories of the path.
    std::vector<std::string> segments;
    /// What follows the last "/" of the path.
    std::string file;
    Query query;
    std::string fragment;
};

} // namespace corvane::http
