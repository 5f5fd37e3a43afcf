#pragma once

#include <Base/probe/ProbeTimings.h>
#include <Base/probe/ProxyFault.h>
#include <corvane/http/context/HttpProxySettings.h>
#include <corvane/http/resolve/HostResolver.h>
#include <corvane/http/url/Url.h>
#include <corvane/utils/Logger.h>

#include <boost/asio/awaitable.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ssl/stream.hpp>
#include <boost/beast/core/tcp_stream.hpp>

#include <optional>
#include <string>
#include <vector>

namespace Base {

inline constexpr char probeLogChannel[] = "NetworkReachability";

/// The connection and the request of one reachability check. Every call belongs on its executor.
class ProbeCheck
{
public:
    using Step = boost::asio::awaitable<boost::system::error_code>;

    ProbeCheck(const boost::asio::any_io_executor& executor, const ProbeTimings& timings);

    /// Connects to the first URL that allows it, through the proxy if it is enabled, or gives the last failure. An
    /// enabled proxy that cannot be used fails with `unusable_proxy`, before any lookup.
    Step connect(std::vector<std::string> urls, corvane::http::HttpProxySettings proxy);
    /// Sends a HEAD request over that connection and reads the header of the response.
    Step transact(std::string userAgent);
    /// Makes the running step, and any later one, fail soon.
    void cancel();
    /// Whether `connect` failed at the proxy itself, and how: then the network may well be up, and only the proxy or
    /// its settings are wrong.
    ProxyFault proxyFault() const { return m_proxyFault; }
    /// Whether `connect` met a server whose certificate was refused for its dates, as a computer whose clock is far
    /// off sees every one: then the user can mend it by setting the date and time.
    bool metCertificateOutOfDate() const { return m_metCertificateOutOfDate; }

private:
    Step connectToUrl();
    Step connectToAny(boost::asio::ip::tcp::resolver::results_type endpoints);
    Step performHandshake();
    /// Asks the proxy, to which the stream is connected, for a connection to the target.
    Step openTunnel(const std::string& host, const std::string& service);
    Step openHttpTunnel(const std::string& host, std::uint16_t port);
    Step openSocks5Tunnel(const std::string& host, std::uint16_t port);
    Step openSocks4Tunnel(const std::string& host, const std::string& service, std::uint16_t port);
    /// Through the program's resolver, whose lookups nobody waits for at the end.
    boost::asio::awaitable<boost::asio::ip::tcp::resolver::results_type>
    resolve(const std::string& host, const std::string& service, boost::system::error_code& error);
    Step send(std::vector<std::uint8_t> bytes);
    /// Appends exactly `size` bytes to `received`.
    Step receive(std::size_t size, std::vector<std::uint8_t>& received);
    template <typename Stream>
    Step exchange(Stream& stream, std::string userAgent);

    const ProbeTimings m_timings;
    corvane::http::HostResolver m_resolver;
    boost::beast::tcp_stream m_stream;
    std::optional<boost::asio::ssl::stream<boost::beast::tcp_stream&>> m_tls;
    corvane::http::Url m_url;
    std::optional<corvane::http::HttpProxySettings> m_proxy;
    bool m_cancelled = false;
    ProxyFault m_proxyFault = ProxyFault::None;
    bool m_metCertificateOutOfDate = false;
    const corvane::Logger m_log{probeLogChannel, "Check", this};
};

} // namespace Base
