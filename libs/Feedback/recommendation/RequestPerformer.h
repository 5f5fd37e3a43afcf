#pragma once

#include <corvane/http/requests/HttpRequestPerform.h>

#include <memory>
#include <string>
#include <unordered_map>

namespace corvane::http {
class HttpRequestsPool;
}

namespace Recommendation {

using Parameters = std::unordered_map<std::string, std::string>;

/// Appends parameters to a URL as a query, each key and value percent-encoded.
std::string appendQuery(std::string url, const Parameters& parameters);

/// Turns an event's parameters into a GET of the statistics server, whose address already carries the
/// installation's own parameters.
class RequestPerformer
{
public:
    RequestPerformer(std::string baseAddress, std::shared_ptr<corvane::http::HttpRequestsPool> pool);

    corvane::http::HttpSimpleResponse perform(const Parameters& parameters) const;
    void performAsync(const Parameters& parameters, corvane::http::ResponseHandler completion = {}) const;

private:
    corvane::http::HttpSimpleRequest request(const Parameters& parameters) const;

    const std::string m_baseAddress;
    const std::shared_ptr<corvane::http::HttpRequestsPool> m_pool;
};

} // namespace Recommendation
