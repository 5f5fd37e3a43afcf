/*
 * Runs a requests pool and its context on one worker thread, which the destructor joins after
 * stopping the pool, before any member goes.
 */
#include "HttpClient.h"

#include <corvane/http/context/HttpApplicationContext.h>
#include <corvane/http/requests/HttpRequestsPool.h>

#include <boost/asio/thread_pool.hpp>

namespace support {

struct HttpClient::Impl
{
    // Declared first, so destroyed last: the context is built on its executor, and the pool on the
    // context.
    boost::asio::thread_pool thread{1};
    corvane::http::HttpApplicationContext context{thread.get_executor()};
    std::shared_ptr<corvane::http::HttpRequestsPool> pool;
};

HttpClient::HttpClient(int maxActiveRequests) : m_impl(std::make_unique<Impl>())
{
    m_impl->pool = corvane::http::HttpRequestsPool::create(m_impl->context, maxActiveRequests);
}

HttpClient::~HttpClient()
{
    m_impl->pool->stop();
    m_impl->thread.stop();
    m_impl->thread.join();
}

corvane::http::HttpApplicationContext& HttpClient::context() const
{
    return m_impl->context;
}

std::shared_ptr<corvane::http::HttpRequestsPool> HttpClient::pool() const
{
    return m_impl->pool;
}

} // namespace support
