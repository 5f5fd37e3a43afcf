/*
 * Holds what the requests of one HTTP context share: executor, connection pool, headers, settings,
 * bandwidth and session emulator. All of it lives in one `Impl`, which the accessors read or hand
 * out without a lock. Copies are meant to differ in headers and settings while still counting
 * their traffic together, so some members are shared between them and others duplicated.
 */
#include <corvane/http/context/HttpApplicationContext.h>

#include <corvane/http/requests/HttpSessionEmulator.h>

#include "pool/ContextPool.h"

namespace corvane::http {

struct HttpApplicationContext::Impl
{
    explicit Impl(boost::asio::any_io_executor executor)
        : executor(std::move(executor)),
          bandwidth(HttpBandwidth::create()),
          busyResources(std::make_shared<BusyResources>()),
          factory(std::make_shared<HttpFactory>()),
          settings(std::make_shared<HttpConnectionSettings>())
    {
        bandwidth->start();
    }

    // Bandwidth, busy resources and factory stay shared with the original. Settings and emulator
    // are duplicated, so that a change in the copy does not reach the original. The pool is left
    // out of the list on purpose of this constructor: the copy starts with a fresh one on the same
    // executor.
    Impl(const Impl& other)
        : executor(other.executor),
          bandwidth(other.bandwidth),
          busyResources(other.busyResources),
          factory(other.factory),
          settings(std::make_shared<HttpConnectionSettings>(*other.settings)),
          headers(other.headers),
          sessionEmulator(other.sessionEmulator ? other.sessionEmulator->clone() : nullptr)
    {}

    boost::asio::any_io_executor executor;
    std::shared_ptr<HttpBandwidth> bandwidth;
    std::shared_ptr<BusyResources> busyResources;
    std::shared_ptr<HttpFactory> factory;
    std::shared_ptr<HttpConnectionSettings> settings;
    HttpHeaders headers;
    std::shared_ptr<HttpSessionEmulator> sessionEmulator;
    // Last, so that it is released first.
    ContextPool pool;
};

HttpApplicationContext::HttpApplicationContext(boost::asio::any_io_executor executor)
    : m_impl(std::make_unique<Impl>(std::move(executor)))
{}

HttpApplicationContext::HttpApplicationContext(const HttpApplicationContext& other)
    : m_impl(std::make_unique<Impl>(*other.m_impl))
{}

// The source is left without an `Impl`, so it may only be assigned to or destroyed afterwards.
HttpApplicationContext::HttpApplicationContext(HttpApplicationContext&& other) noexcept = default;

// The parameter by value serves both copying and moving. A copy that throws does so before the
// swap and leaves this context as it was; the old state is destroyed with `other`.
HttpApplicationContext& HttpApplicationContext::operator=(HttpApplicationContext other) noexcept
{
    m_impl.swap(other.m_impl);
    return *this;
}

HttpApplicationContext::~HttpApplicationContext() = default;

// The pool member is constructed without an executor, so it is given one here on each call.
pool* HttpApplicationContext::pool()
{
    return m_impl->pool.get(m_impl->executor);
}

void HttpApplicationContext::releasePool()
{
    m_impl->pool.release();
}

boost::asio::any_io_executor HttpApplicationContext::executor() const
{
    return m_impl->executor;
}

// The reference points into the current `Impl` and dangles once another context is assigned to
// this one.
HttpHeaders& HttpApplicationContext::headers()
{
    return m_impl->headers;
}

const HttpHeaders& HttpApplicationContext::headers() const
{
    return m_impl->headers;
}

void HttpApplicationContext::setUserAgent(const std::string& value)
{
    m_impl->headers.setUserAgent(value);
}

std::string HttpApplicationContext::userAgent() const
{
    return m_impl->headers.value("User-Agent");
}

// Changes made through the pointer apply to this context. A copy made earlier sees none of them,
// except a proxy that was still pending when it was copied.
std::shared_ptr<HttpConnectionSettings> HttpApplicationContext::settings() const
{
    return m_impl->settings;
}

std::shared_ptr<HttpBandwidth> HttpApplicationContext::bandwidth() const
{
    return m_impl->bandwidth;
}

std::shared_ptr<BusyResources> HttpApplicationContext::busyResources() const
{
    return m_impl->busyResources;
}

std::shared_ptr<HttpFactory> HttpApplicationContext::factory() const
{
    return m_impl->factory;
}

// Null until an emulator is set.
const std::shared_ptr<HttpSessionEmulator>& HttpApplicationContext::sessionEmulator() const
{
    return m_impl->sessionEmulator;
}

void HttpApplicationContext::setSessionEmulator(std::shared_ptr<HttpSessionEmulator> emulator)
{
    m_impl->sessionEmulator = std::move(emulator);
}

} // namespace corvane::http
