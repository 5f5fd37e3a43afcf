#include "stream/DownloadStreamOpenCoro.h"

#include "stream/HttpSStream.h"

#include <corvane/http/stream/StatusCategory.h>
#include <corvane/http/text/HttpError.h>
#include <corvane/http/url/AddressRule.h>
#include <corvane/http/url/Url.h>
#include <corvane/http/url/UrlText.h>
#include <corvane/utils/Ascii.h>

#include <boost/asio/post.hpp>

namespace corvane::http {

namespace {

namespace asio = boost::asio;
namespace errc = boost::system::errc;
using boost::beast::http::status;
using boost::system::error_code;

// The ways in which servers turn down a client that offers nothing but TLS 1.3.
constexpr int versionRefusals[] = {
    SSL_R_TLSV1_ALERT_PROTOCOL_VERSION,
    SSL_R_SSLV3_ALERT_HANDSHAKE_FAILURE,
    SSL_R_WRONG_VERSION_NUMBER,
    SSL_R_UNKNOWN_PROTOCOL,
    SSL_R_UNSUPPORTED_PROTOCOL,
    SSL_R_HTTP_REQUEST,
    SSL_R_NO_SHARED_CIPHER,
};

bool isVersionRefusal(error_code ec)
{
    return ec.category() == asio::error::get_ssl_category() &&
           std::ranges::count(versionRefusals, ERR_GET_REASON(static_cast<unsigned>(ec.value()))) > 0;
}

error_code statusAsErrorCode(const detail::ResponseHeader& response)
{
    return response.result() == status::ok ? error_code() : makeStatusError(response.result_int());
}

// Servers send spaces in a location, which browsers take encoded.
std::string encodeSpaces(std::string_view location)
{
    std::string encoded;
    for (const char c : location)
        encoded += c == ' ' ? std::string_view("%20") : std::string_view(&c, 1);
    return encoded;
}

// Empty when the location makes no URL.
std::string redirectTarget(const std::string& from, const std::string& given)
{
    const std::string location = encodeSpaces(given);
    try {
        // A location with a scheme of its own must not be taken for a path on the same host.
        return Url(location).parsed() ? location : BuildUrlFromHref(from, location);
    } catch (const std::exception&) {
        return {};
    }
}

// The statuses that send a request elsewhere. Any other 3xx, 304 Not Modified among them, answers this request.
bool isRedirect(status result)
{
    for (const status redirect : {status::moved_permanently, status::found, status::see_other,
                                  status::temporary_redirect, status::permanent_redirect}) {
        if (result == redirect)
            return true;
    }
    return false;
}

bool isHttps(const Url& url)
{
    return ascii::equalsIgnoreCase(url.scheme(), "https");
}

// A server may send us to another server, and never to a local file, nor from a verified peer to one that anybody
// on the way could stand in for.
error_code checkRedirectTarget(const Url& from, const Url& target)
{
    if (!target.parsed())
        return make_error_code(errc::invalid_argument);
    if (const std::string scheme = ascii::toLower(target.scheme()); scheme != "http" && scheme != "https")
        return asio::error::operation_not_supported;
    if (target.host().empty())
        return make_error_code(errc::invalid_argument);
    return isHttps(from) && !isHttps(target) ? corvane::http::error::insecure_redirect : error_code();
}

} // namespace

DownloadStream::OpenCoro::OpenCoro(std::shared_ptr<DownloadStream> stream, std::string url,
                                   detail::Completion completion)
    : m_stream(std::move(stream)),
      m_url(std::move(url)),
      m_method(methodOf(m_stream->m_options)),
      m_completion(std::move(completion)),
      m_redirectsLeft(m_stream->m_options.get<std::uint64_t>(option::maxRedirects, 0))
{}

void DownloadStream::OpenCoro::step(error_code ec)
{
    const std::shared_ptr<detail::SourceStream>& source = m_stream->m_source;
    BOOST_ASIO_CORO_REENTER(*this)
    {
        for (;;) {
            BOOST_ASIO_CORO_YIELD openHop();
            if (fallBackToTls12(ec))
                continue;
            if (ec)
                return fail(ec);
            // A file has neither a status nor redirects.
            if (!source->response())
                return m_completion({});
            if (!resolveRedirect(*source->response(), ec))
                return ec ? fail(ec) : m_completion(statusAsErrorCode(*source->response()));

            // How the old connection ends makes no difference to the next.
            BOOST_ASIO_CORO_YIELD source->asyncClose(resume());
        }
    }
}

detail::Completion DownloadStream::OpenCoro::resume()
{
    return std::bind_front(&OpenCoro::step, shared_from_this());
}

void DownloadStream::OpenCoro::openHop()
{
    error_code refusal = asio::error::operation_aborted;
    const auto rule = AddressRule(m_stream->m_options.get<int>(option::addressRule, int(AddressRule::Any)));
    // Checked before each hop, so that no address that breaks the rule is ever connected to.
    if (const std::string breach = breachOf(rule, Url(m_url)); !breach.empty() && !m_stream->m_closed) {
        m_stream->m_log.warning("the address %1% is refused: %2%", m_url, breach);
        refusal = corvane::http::error::refused_address;
    } else if (!m_stream->m_closed) {
        try {
            m_stream->setUrl(m_url);
            if (m_stream->open(m_method))
                return m_stream->m_source->asyncOpen(resume());
            refusal = asio::error::operation_not_supported;
        } catch (const boost::system::system_error& error) {
            refusal = error.code();
        }
    }
    asio::post(m_stream->m_executor, std::bind_front(resume(), refusal));
}

bool DownloadStream::OpenCoro::fallBackToTls12(error_code ec)
{
    if (!isVersionRefusal(ec) || detail::HttpSStream::versionOf(m_stream->m_options) != tcp::TlsVersion::Tls13)
        return false;
    m_stream->setOption<int>(option::sslMethod, asio::ssl::context::tlsv12);
    m_stream->m_source.reset();
    return true;
}

bool DownloadStream::OpenCoro::resolveRedirect(const detail::ResponseHeader& response, error_code& ec)
{
    using namespace boost::beast::http;

    if (!isRedirect(response.result()))
        return false;
    const auto location = response.find(field::location);
    if (location == response.end()) {
        m_stream->m_log.warning("redirect to nowhere from %1%", m_url);
        return false;
    }

    const Url target(redirectTarget(m_url, location->value()));
    if ((ec = checkRedirectTarget(Url(m_url), target))) {
        m_stream->m_log.warning("bad redirect from %1% to %2%: %3%", m_url, location->value(), ec.message());
        return false;
    }
    const RedirectHandler& approve = m_stream->m_redirectHandler;
    if (approve && !approve(m_url, target.text()))
        return false;
    if (m_redirectsLeft == 0) {
        m_stream->m_log.warning("too many redirects, the last from %1%", m_url);
        ec = corvane::http::error::too_many_redirects;
        return false;
    }

    --m_redirectsLeft;
    m_url = target.text();
    if (response.result() == status::see_other)
        m_method = verb::get;
    return true;
}

void DownloadStream::OpenCoro::fail(error_code ec)
{
    m_stream->close();
    m_completion(ec);
}

} // namespace corvane::http
