#pragma once

#include <corvane/runtime/stop/StopToken.h>
#include <corvane/tcp/ProxyServer.h>

#include <boost/asio/any_io_executor.hpp>
#include <boost/system/error_code.hpp>

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>

namespace corvane::http {

class connection;

/// Hands out connected HTTP/1.1 connections, through the proxy it is set to, and keeps keep-alive ones for the next
/// job to the same target. Each job is answered exactly once, on the executor, and never inside the call that hands
/// it over. Any thread may call.
class pool
{
public:
    using duration = std::chrono::nanoseconds;

    /// A request for a connection. Derive from it and implement `complete`.
    struct connect_job_base
    {
        /// The target from a URL: "http" or "https", any letter case; the port, else the scheme, is the service.
        connect_job_base(bool keep_alive, std::string url, stop_token stop = {});
        connect_job_base(bool keep_alive, std::string host, std::string service, bool secure, stop_token stop = {});
        virtual ~connect_job_base() = default;

        /// `connection` is null after most failures.
        virtual void complete(const boost::system::error_code& ec, std::shared_ptr<http::connection> connection) = 0;

        /// A cached connection will do, and a new one is cached.
        bool keep_alive;
        bool secure = false;
        bool invalid_url = false;
        bool unsupported_scheme = false;
        std::string host;
        std::string service;
        stop_token stop;
    };

    struct shutdown_job_base
    {
        virtual ~shutdown_job_base() = default;
        virtual void complete(const boost::system::error_code& ec) = 0;
    };

    using connect_job_ptr = std::unique_ptr<connect_job_base>;
    using shutdown_job_ptr = std::unique_ptr<shutdown_job_base>;

    explicit pool(boost::asio::any_io_executor executor);
    /// Completes nothing: shut the pool down first. Connects still running keep what they need.
    ~pool();

    void async_connect(connect_job_ptr job);
    /// Shuts every cached connection down; from now on every connect fails with "pool disposed".
    void async_shutdown(shutdown_job_ptr job);

    boost::asio::any_io_executor get_executor() const;

    /// How many connections to one target are made before busy ones are shared.
    std::uint64_t connections_per_key() const;
    void set_connections_per_key(std::uint64_t count);
    /// The pause while another connect to the same target is under way.
    duration pending_wait_interval() const;
    void set_pending_wait_interval(duration interval);
    /// Bounds a whole connect that the cache cannot serve, the wait behind another connect to its target included.
    duration connect_timeout() const;
    void set_connect_timeout(duration timeout);
    duration extra_timeout() const;
    void set_extra_timeout(duration timeout);
    /// Given to each new connection, for its reads and its shutdown.
    duration connection_shutdown_timeout() const;
    void set_connection_shutdown_timeout(duration timeout);

    ProxyServer proxy_settings() const;
    /// For the connects that start from now on; cached connections stay as they are.
    void set_proxy_settings(ProxyServer settings);

    std::size_t cached_connection_count() const;
    bool cache_empty() const;

private:
    class impl;
    const std::shared_ptr<impl> m_impl;
};

} // namespace corvane::http
