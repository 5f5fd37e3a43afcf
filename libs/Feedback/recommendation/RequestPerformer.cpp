/*
 * Builds a URL from the fixed base address and a parameter map and hands it to a shared request
 * pool, which either fills a response for the caller or feeds a completion handler.
 */
#include "RequestPerformer.h"

#include <corvane/http/requests/HttpRequestsPool.h>
#include <corvane/http/url/UrlText.h>

namespace Recommendation {

std::string appendQuery(std::string url, const Parameters& parameters)
{
    if (parameters.empty())
        return url;
    // A "?" at the very start opens no query.
    const bool hasQuery = url.find('?', 1) != std::string::npos;
    // With {a: "b"}, the address "host/s?id=1" becomes "host/s?id=1&a=b" and "host/s" becomes
    // "host/s?a=b".
    char separator = hasQuery ? '&' : '?';
    for (const auto& [key, value] : parameters) {
        url += separator + corvane::http::UrlEncode(key) + "=" + corvane::http::UrlEncode(value);
        separator = '&';
    }
    return url;
}

RequestPerformer::RequestPerformer(std::string baseAddress, std::shared_ptr<corvane::http::HttpRequestsPool> pool)
    : m_baseAddress(std::move(baseAddress)), m_pool(std::move(pool))
{}

corvane::http::HttpSimpleResponse RequestPerformer::perform(const Parameters& parameters) const
{
    corvane::http::HttpSimpleResponse result;
    // The handler writes to a local by reference, so it must have run before this call returns; if
    // it does not run, the caller gets a default-constructed response.
    m_pool->perform(request(parameters), false,
                    [&result](corvane::http::HttpSimpleResponse response) { result = std::move(response); });
    return result;
}

void RequestPerformer::performAsync(const Parameters& parameters, corvane::http::ResponseHandler completion) const
{
    m_pool->perform(request(parameters), true, std::move(completion));
}

corvane::http::HttpSimpleRequest RequestPerformer::request(const Parameters& parameters) const
{
    corvane::http::HttpSimpleRequest request;
    request.url = appendQuery(m_baseAddress, parameters);
    return request;
}

} // namespace Recommendation
