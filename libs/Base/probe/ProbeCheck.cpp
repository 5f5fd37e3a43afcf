#include "ProbeCheck.h"

#include <corvane/http/text/HttpError.h>
#include <corvane/tcp/HttpConnectHandshake.h>
#include <corvane/tcp/Socks4Handshake.h>
#include <corvane/tcp/Socks5Handshake.h>
#include <corvane/tcp/TcpErrors.h>
#include <corvane/tcp/TlsSession.h>

#include <boost/asio/read.hpp>
#include <boost/asio/redirect_error.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <boost/asio/write.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/core/string.hpp>
#include <boost/beast/http.hpp>

#include <algorithm>

namespace Base {
namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
using asio::ip::tcp;
using boost::system::error_code;

constexpr std::uint32_t maxHeaderSize = 65535;
constexpr unsigned http11 = 11;
constexpr std::size_t maxPort = 65535;

auto into(error_code& error)
{
    return asio::redirect_error(asio::use_awaitable, error);
}

bool isSecure(const corvane::http::Url& url)
{
    return beast::iequals(url.scheme(), "https");
}

/// By number where possible, since a minimal system has no table of services.
std::string serviceOf(const corvane::http::Url& url)
{
    if (!url.port().empty())
        return url.port();
    if (isSecure(url))
        return "443";
    return beast::iequals(url.scheme(), "http") ? "80" : url.scheme();
}

/// The target's port for a tunnel: nothing for a service that is no number.
std::optional<std::uint16_t> portOf(const std::string& service)
{
    if (service.empty() || service.size() > 5 ||
        !std::ranges::all_of(service, [](char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    const unsigned long port = std::stoul(service);
    return port <= maxPort ? std::optional(static_cast<std::uint16_t>(port)) : std::nullopt;
}

/// A proxy that wants a login, or another one, answers a tunnel request with 407; some answer with 401.
bool isLoginRefusal(beast::http::status status)
{
    return status == beast::http::status::proxy_authentication_required || status == beast::http::status::unauthorized;
}

/// Refusals with which a proxy that did its part says that what lies beyond it cannot be reached.
bool isRefusalBeyondTheProxy(const error_code& error)
{
    using namespace corvane::tcp::error;
    if (error.category() == tcp_socks5_category())
        return error == network_unreachable || error == host_unreachable ||
               error == socks5_errors::connection_refused || error == ttl_expired;
    if (error.category() == tcp_http_category()) {
        const auto status = static_cast<beast::http::status>(error.value());
        return status == beast::http::status::bad_gateway || status == beast::http::status::gateway_timeout;
    }
    // "Request rejected or failed", which SOCKS4 also gives for a target that it cannot reach.
    return error.category() == tcp_socks4_category() &&
           error.value() == static_cast<int>(corvane::tcp::Socks4Code::Rejected);
}

/// The downloads go direct unless the proxy is enabled and has an address; so does the check.
std::optional<corvane::http::HttpProxySettings> usedProxy(corvane::http::HttpProxySettings proxy)
{
    if (!proxy.enabled || proxy.address.empty())
        return std::nullopt;
    return proxy;
}

beast::http::request<beast::http::empty_body> headRequest(const corvane::http::Url& url, const std::string& userAgent)
{
    using beast::http::field;
    beast::http::request<beast::http::empty_body> request(beast::http::verb::head, url.target(), http11);
    request.set(field::accept, "*/*");
    request.set(field::accept_encoding, "gzip, deflate");
    request.set(field::host, url.bracketedHost());
    request.set(field::user_agent, userAgent);
    return request;
}

} // namespace

ProbeCheck::ProbeCheck(const asio::any_io_executor& executor, const ProbeTimings& timings)
    : m_timings(timings), m_resolver(executor), m_stream(executor)
{}

void ProbeCheck::cancel()
{
    m_cancelled = true;
    m_resolver.cancel();
    // Closed, and not just cancelled, so that an exchange that is between two of its operations ends too.
    m_stream.close();
}

ProbeCheck::Step ProbeCheck::connect(std::vector<std::string> urls, corvane::http::HttpProxySettings proxy)
{
    m_log.trace("starting connect");
    m_proxy = usedProxy(std::move(proxy));
    if (urls.empty())
        m_log.error("empty url list");
    if (m_proxy && !corvane::http::isUsablePort(m_proxy->port)) {
        m_log.warning("the proxy cannot be used, so nothing is sent");
        co_return corvane::http::error::unusable_proxy;
    }

    error_code error = asio::error::host_not_found;
    for (auto url = urls.begin(); error && url != urls.end() && !m_cancelled; ++url) {
        m_url = corvane::http::Url(*url);
        error = co_await connectToUrl();
    }
    m_log.trace("connect completed, host = %1%, target = %2%, secure = %3%, ec = %4%, %5%", m_url.host(),
                m_url.target(), isSecure(m_url), error, error.message());
    co_return error;
}

ProbeCheck::Step ProbeCheck::connectToUrl()
{
    const std::string host = m_url.host();
    const std::string service = serviceOf(m_url);
    if (host.empty() || service.empty()) {
        m_log.error("can't parse url %1%", m_url.text());
        co_return asio::error::host_not_found;
    }

    // Through a proxy, the proxy is what the stream connects to.
    const std::string& peerHost = m_proxy ? m_proxy->address : host;
    const std::string& peerService = m_proxy ? m_proxy->port : service;
    error_code error;
    m_log.trace("resolving %1%@%2%", peerService, peerHost);
    auto endpoints = co_await resolve(peerHost, peerService, error);
    if (error) {
        if (!m_cancelled)
            m_log.warning("can't resolve %1%@%2%, ec = %3%, %4%", peerService, peerHost, error, error.message());
        if (m_proxy)
            m_proxyFault = ProxyFault::Unreachable;
        co_return error;
    }
    m_log.trace("%1%@%2% resolved to %3% endpoints", peerService, peerHost, endpoints.size());

    error = co_await connectToAny(std::move(endpoints));
    if (error && m_proxy)
        m_proxyFault = ProxyFault::Unreachable;
    // A tunnel even to a plain server through an HTTP proxy: the answer is then the server's, never one that the
    // proxy makes up for a target that it cannot reach or a user that it refuses.
    if (!error && m_proxy)
        error = co_await openTunnel(host, service);
    if (!error && isSecure(m_url))
        error = co_await performHandshake();
    co_return error;
}

ProbeCheck::Step ProbeCheck::connectToAny(tcp::resolver::results_type endpoints)
{
    error_code error = asio::error::host_not_found;
    for (auto entry = endpoints.begin(); error && entry != endpoints.end() && !m_cancelled; ++entry) {
        const tcp::endpoint endpoint = *entry;
        m_stream.close();
        m_stream.expires_after(m_timings.connectTimeout);
        co_await m_stream.async_connect(endpoint, into(error));
        if (!error)
            m_log.trace("connected to %1% for %2%@%3%", endpoint, entry->service_name(), entry->host_name());
        else if (!m_cancelled)
            m_log.warning("can't connect to %1%, ec = %2%, %3%", endpoint, error, error.message());
    }
    co_return error;
}

ProbeCheck::Step ProbeCheck::openTunnel(const std::string& host, const std::string& service)
{
    const std::optional<std::uint16_t> port = portOf(service);
    if (!port) {
        m_log.error("no port of %1% to ask the proxy for", service);
        co_return asio::error::service_not_found;
    }

    m_stream.expires_after(m_timings.exchangeTimeout);
    error_code error;
    switch (m_proxy->type) {
    case corvane::http::ProxyType::Socks5:
        error = co_await openSocks5Tunnel(host, *port);
        break;
    case corvane::http::ProxyType::Socks4:
        error = co_await openSocks4Tunnel(host, service, *port);
        break;
    case corvane::http::ProxyType::Http:
        error = co_await openHttpTunnel(host, *port);
        break;
    default:
        // An unknown type in the settings: the downloads refuse it too, rather than guess. The proxy was never asked.
        m_log.warning("the proxy's type %1% is unknown", static_cast<int>(m_proxy->type));
        co_return asio::error::operation_not_supported;
    }
    if (error && !m_cancelled)
        m_log.warning("the proxy gives no tunnel to %1%@%2%, ec = %3%, %4%", service, host, error, error.message());
    if (error && m_proxyFault == ProxyFault::None && !isRefusalBeyondTheProxy(error))
        m_proxyFault = ProxyFault::HandshakeFailed;
    co_return error;
}

ProbeCheck::Step ProbeCheck::openHttpTunnel(const std::string& host, std::uint16_t port)
{
    corvane::tcp::HttpConnectHandshake handshake(host, port, m_proxy->user, m_proxy->password);
    auto step = handshake.start();
    error_code error = co_await send({step.message.begin(), step.message.end()});
    for (std::string answer; !error && !step.done(); step = handshake.received(answer)) {
        answer.resize(step.readAtMost);
        const std::size_t size = co_await m_stream.async_read_some(asio::buffer(answer), into(error));
        answer.resize(size);
        // The proxy's hanging up is an answer too, an empty one, and the handshake knows what it means there.
        if (error == asio::error::eof)
            error = {};
    }
    if (error)
        co_return error;

    const error_code result = handshake.result();
    if (result.category() != corvane::tcp::error::tcp_http_category())
        co_return result;
    if (isLoginRefusal(static_cast<beast::http::status>(result.value())))
        m_proxyFault = ProxyFault::RefusedLogin;
    co_return result;
}

ProbeCheck::Step ProbeCheck::openSocks5Tunnel(const std::string& host, std::uint16_t port)
{
    corvane::tcp::Socks5Handshake handshake(host, port, m_proxy->user, m_proxy->password);
    std::vector<std::uint8_t> answer;
    for (auto step = handshake.start(); !step.done(); step = handshake.received(answer)) {
        error_code error;
        if (!step.message.empty())
            error = co_await send(std::move(step.message));
        answer.clear();
        if (!error)
            error = co_await receive(step.expected, answer);
        if (error)
            co_return error;
    }
    using namespace corvane::tcp::error;
    if (handshake.result() == bad_credentials || handshake.result() == login_required)
        m_proxyFault = ProxyFault::RefusedLogin;
    co_return handshake.result();
}

ProbeCheck::Step ProbeCheck::openSocks4Tunnel(const std::string& host, const std::string& service, std::uint16_t port)
{
    // The protocol carries an IPv4 address, so the name is resolved here.
    error_code error;
    const tcp::resolver::results_type targets = co_await resolve(host, service, error);
    if (error)
        co_return error;
    std::vector<asio::ip::address> addresses;
    for (const auto& target : targets)
        addresses.push_back(target.endpoint().address());

    corvane::tcp::Socks4Handshake handshake(addresses, port, m_proxy->user);
    std::vector<std::uint8_t> answer;
    for (auto step = handshake.start(); !step.done(); step = handshake.received(answer)) {
        error = co_await send(std::move(step.message));
        answer.clear();
        if (!error)
            error = co_await receive(step.expected, answer);
        // Most proxies hang up after a refusal, which the handshake keeps as its result.
        if (error) {
            handshake.failed(error);
            break;
        }
    }
    co_return handshake.result();
}

asio::awaitable<tcp::resolver::results_type> ProbeCheck::resolve(const std::string& host, const std::string& service,
                                                                 error_code& error)
{
    // Not a coroutine of its own: g++ 12 frees a temporary of such a `co_return co_await` twice.
    using Signature = void(error_code, tcp::resolver::results_type);
    auto token = into(error);
    return asio::async_initiate<decltype(token), Signature>(
        [this, host, service](auto handler) {
            m_resolver.async_resolve(host, service, tcp::resolver::address_configured, std::move(handler));
        },
        token);
}

ProbeCheck::Step ProbeCheck::send(std::vector<std::uint8_t> bytes)
{
    error_code error;
    co_await asio::async_write(m_stream, asio::buffer(bytes), into(error));
    co_return error;
}

ProbeCheck::Step ProbeCheck::receive(std::size_t size, std::vector<std::uint8_t>& received)
{
    const std::size_t start = received.size();
    received.resize(start + size);
    error_code error;
    co_await asio::async_read(m_stream, asio::buffer(received.data() + start, size), into(error));
    co_return error;
}

ProbeCheck::Step ProbeCheck::performHandshake()
{
    error_code error;
    try {
        m_tls.emplace(m_stream, corvane::tcp::makeTlsSession(corvane::tcp::TlsVersion::Tls12, m_url.host()).release());
        m_stream.expires_after(m_timings.exchangeTimeout);
        co_await m_tls->async_handshake(asio::ssl::stream_base::client, into(error));
    } catch (const boost::system::system_error& failure) {
        error = failure.code();
    }

    if (error) {
        if (!m_cancelled)
            m_log.warning("can't perform handshake ec = %1%, %2%", error, error.message());
        if (m_tls && corvane::tcp::isRefusedForItsDates(m_tls->native_handle())) {
            m_log.warning("the certificate of %1% is refused for its dates: the clock may be wrong", m_url.host());
            m_metCertificateOutOfDate = true;
        }
        m_tls.reset();
    }
    co_return error;
}

template <typename Stream>
ProbeCheck::Step ProbeCheck::exchange(Stream& stream, std::string userAgent)
{
    error_code error;
    const auto request = headRequest(m_url, userAgent);
    m_stream.expires_after(m_timings.exchangeTimeout);
    co_await beast::http::async_write(stream, request, into(error));
    if (error)
        co_return error;

    beast::flat_buffer buffer(maxHeaderSize + 1);
    beast::http::response_parser<beast::http::empty_body> parser;
    parser.header_limit(maxHeaderSize);
    parser.skip(true); // The Content-Length of a response to HEAD announces no body.
    m_stream.expires_after(m_timings.exchangeTimeout);
    co_await beast::http::async_read_header(stream, buffer, parser, into(error));
    co_return error;
}

ProbeCheck::Step ProbeCheck::transact(std::string userAgent)
{
    m_log.trace("started");
    error_code error;
    if (m_tls) {
        error = co_await exchange(*m_tls, std::move(userAgent));
        // The answer has come, so how the server parts is of no account.
        if (error_code ignored; !error)
            co_await m_tls->async_shutdown(into(ignored));
    } else {
        error = co_await exchange(m_stream, std::move(userAgent));
    }
    m_log.trace("%1%, ec = %2%, %3%", m_cancelled ? "cancelled" : "completed", error, error.message());
    co_return error;
}

} // namespace Base
