#include "ProbeCheck.h"

#include <corvane/tcp/TlsSession.h>

#include <boost/asio/redirect_error.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/core/string.hpp>
#include <boost/beast/http.hpp>

namespace Base {
namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
using asio::ip::tcp;
using boost::system::error_code;

constexpr std::uint32_t maxHeaderSize = 65535;
constexpr unsigned http11 = 11;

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

ProbeCheck::Step ProbeCheck::connect(std::vector<std::string> urls)
{
    m_log.trace("starting connect");
    if (urls.empty())
        m_log.error("empty url list");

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

    error_code error;
    m_log.trace("resolving %1%@%2%", service, host);
    auto endpoints = co_await m_resolver.async_resolve(host, service, into(error));
    if (error) {
        if (!m_cancelled)
            m_log.warning("can't resolve %1%@%2%, ec = %3%, %4%", service, host, error, error.message());
        co_return error;
    }
    m_log.trace("%1%@%2% resolved to %3% endpoints", service, host, endpoints.size());

    error = co_await connectToAny(std::move(endpoints));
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
