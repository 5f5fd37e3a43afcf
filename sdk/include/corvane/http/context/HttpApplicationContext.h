#pragma once

#include <corvane/http/context/BusyResources.h>
#include <corvane/http/context/HttpBandwidth.h>
#include <corvane/http/context/HttpConnectionSettings.h>
#include <corvane/http/context/HttpFactory.h>
#include <corvane/http/context/HttpHeaders.h>

#include <boost/asio/any_io_executor.hpp>

#include <memory>
#include <string>

namespace corvane::http {

class HttpSessionEmulator;
class pool;

/// The handle through which a component reaches the HTTP client's shared state.
///
/// A copy shares the executor, the bandwidth statistic, the busy resources and the factory. It gets settings (without
/// subscribers), default headers and a session emulator of its own, so a component can change its copy without
/// affecting anybody else. The handle has no lock: while one thread changes its headers or emulator, no other may use
/// it.
class HttpApplicationContext
{
public:
    /// Every network operation of the context runs on `executor`.
    explicit HttpApplicationContext(boost::asio::any_io_executor executor);
    HttpApplicationContext(const HttpApplicationContext& other);
    /// Leaves `other` fit only to be assigned to or destroyed.
    HttpApplicationContext(HttpApplicationContext&& other) noexcept;
    HttpApplicationContext& operator=(HttpApplicationContext other) noexcept;
    ~HttpApplicationContext();

    boost::asio::any_io_executor executor() const;

    /// The headers that every request starts from.
    HttpHeaders& headers();
    const HttpHeaders& headers() const;
    void setUserAgent(const std::string& value);
    std::string userAgent() const;

    /// The context's own settings, not a copy.
    std::shared_ptr<HttpConnectionSettings> settings() const;
    std::shared_ptr<HttpBandwidth> bandwidth() const;
    std::shared_ptr<BusyResources> busyResources() const;
    std::shared_ptr<HttpFactory> factory() const;

    /// Carries cookies from responses to requests. May be empty.
    const std::shared_ptr<HttpSessionEmulator>& sessionEmulator() const;
    void setSessionEmulator(std::shared_ptr<HttpSessionEmulator> emulator);

    /// The context's own connection pool, made on first use; a copy starts without one. Any thread may call.
    /// Aborts the process if the pool has been released.
    http::pool* pool();
    /// Starts the shutdown of the pool, if there is one, as the destructor does. Any thread may call.
    void releasePool();

private:
    struct Impl;

    std::unique_ptr<Impl> m_impl;
};

} // namespace corvane::http
