#pragma once

#include <memory>

namespace corvane::http {
class HttpApplicationContext;
class HttpRequestsPool;
} // namespace corvane::http

namespace support {

/// The HTTP context and the requests pool of an application, on a thread of their own.
class HttpClient
{
public:
    /// With the default limit, requests go out in the order in which they were made.
    explicit HttpClient(int maxActiveRequests = 1);
    ~HttpClient();

    corvane::http::HttpApplicationContext& context() const;
    std::shared_ptr<corvane::http::HttpRequestsPool> pool() const;

private:
    struct Impl;

    std::unique_ptr<Impl> m_impl;
};

} // namespace support
