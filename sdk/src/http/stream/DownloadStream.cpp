/*
 * Keeps the options of a download and passes reads and closing on to the source of the current
 * hop. asyncOpen() hands over to an OpenCoro, which for each hop calls setUrl() to store the parts
 * of the URL and then open() to make a file, HTTP or HTTPS source from them. Proxy settings and
 * extra headers sit in the same options, so they must be written before the hop that should use
 * them.
 */
#include "stream/DownloadStream.h"

#include "stream/DownloadStreamOpenCoro.h"
#include "stream/FileStream.h"
#include "stream/HttpSStream.h"
#include "stream/HttpStream.h"

#include <corvane/http/url/Url.h>
#include <corvane/utils/Ascii.h>

namespace corvane::http {

namespace {

bool isOneOf(std::string_view text, std::initializer_list<std::string_view> names)
{
    return std::ranges::any_of(names, [&](std::string_view name) { return ascii::equalsIgnoreCase(text, name); });
}

// setUrl() writes these keys directly. Refusing them in setOption() keeps host, service and target
// in step with one URL.
bool isReservedOption(std::string_view key)
{
    return isOneOf(key, {option::scheme, option::host, option::service, option::target, option::originalUrl});
}

bool isHopByHopHeader(std::string_view name)
{
    return isOneOf(name, {"connection", "proxy-connection", "content-length", "transfer-encoding", "upgrade"});
}

} // namespace

DownloadStream::DownloadStream(boost::asio::any_io_executor executor, StreamOptions options, const void* logTag)
    : m_executor(std::move(executor)), m_options(std::move(options)), m_logTag(logTag), m_log("http.download.stream")
{}

void DownloadStream::readProxySettings(const HttpProxySettings& settings)
{
    const bool useProxy = settings.enabled && !settings.address.empty();
    m_options.erase(option::proxy); // A proxy read before, such as a pending one, leaves no login behind.
    setOption(option::proxy, useProxy);
    if (!useProxy)
        return;

    setOption(option::proxyType, static_cast<int>(settings.type));
    setOption(option::proxyAddress, settings.address);
    setOption(option::proxyPort, settings.port);
    // A password without a user name is not stored.
    if (!settings.user.empty()) {
        setOption(option::proxyUser, settings.user);
        setOption(option::proxyPassword, settings.password);
    }
}

void DownloadStream::addHeader(const std::string& name, const std::string& value)
{
    // A dot would split the option's path.
    if (name.find('.') != std::string::npos)
        BOOST_THROW_EXCEPTION(std::logic_error("header name shouldn't contain dots"));
    if (isHopByHopHeader(name))
        BOOST_THROW_EXCEPTION(std::logic_error(format("unexpected header %1%", name)));
    // add() and not put(), so a name given twice keeps both values.
    m_options.add(std::string(option::additional) + '.' + name, value);
}

void DownloadStream::removeHeader(const std::string& name)
{
    // The optional refers into m_options, so erase() changes the real options. It removes each
    // entry of that name.
    if (const auto additional = m_options.get_child_optional(option::additional))
        additional->erase(name);
}

HttpHeaders DownloadStream::additionalHeaders() const
{
    HttpHeaders headers;
    if (const auto additional = m_options.get_child_optional(option::additional)) {
        for (const auto& [name, node] : *additional)
            headers.append(name, node.data());
    }
    return headers;
}

void DownloadStream::asyncOpen(const std::string& url, detail::Completion completion)
{
    std::make_shared<OpenCoro>(shared_from_this(), url, std::move(completion))->start();
}

void DownloadStream::asyncReadSome(boost::asio::mutable_buffer buffer, detail::ReadCompletion completion)
{
    m_source->asyncReadSome(buffer, std::move(completion));
}

void DownloadStream::close()
{
    // Set even when there is no source yet, as OpenCoro checks it before making the next one.
    m_closed = true;
    if (m_source)
        m_source->close();
}

bool DownloadStream::isOpen() const
{
    return m_source && m_source->isOpen();
}

HttpHeaders DownloadStream::response() const
{
    HttpHeaders headers;
    // Null before the first source exists and for a file, which leaves the result empty.
    if (const detail::ResponseHeader* header = m_source ? m_source->response() : nullptr) {
        for (const auto& field : *header)
            headers.append(field.name_string(), field.value());
    }
    return headers;
}

std::string DownloadStream::url() const
{
    return m_options.get(option::originalUrl, "");
}

void DownloadStream::refuseReservedOption(const std::string& key)
{
    if (isReservedOption(key))
        BOOST_THROW_EXCEPTION(std::logic_error(format("reserved option %1%", key)));
}

void DownloadStream::setUrl(const std::string& url)
{
    const Url parts(url);
    m_options.put(option::scheme, parts.scheme());
    m_options.put(option::host, parts.host());
    // Without a port the scheme serves as the service name: an http URL with no port gives "http",
    // one with port 8080 gives "8080".
    m_options.put(option::service, parts.port().empty() ? parts.scheme() : parts.port());
    m_options.put(option::target, parts.target());
    m_options.put(option::originalUrl, url);
}

bool DownloadStream::open(boost::beast::http::verb verb)
{
    // The verb differs after a 303 answer to a POST, for example: it becomes GET, and the body is
    // dropped so that the next request doesn't carry it. The change stays in m_options for later
    // hops too.
    if (verb != methodOf(m_options)) {
        setOption(option::method, static_cast<int>(verb));
        if (verb == boost::beast::http::verb::get)
            m_options.erase(option::content);
    }

    // Needs setUrl() to have run, as both the scheme and url() come from the options. Lower case
    // lets "HTTP" match as well.
    const std::string scheme = ascii::toLower(m_options.get(option::scheme, ""));
    if (scheme == "file")
        m_source = std::make_shared<detail::FileStream>(m_executor, Url(url()).decodedPath());
    else if (scheme == "http")
        m_source = std::make_shared<detail::HttpStream>(m_executor, m_options, m_logTag);
    else if (scheme == "https")
        m_source = std::make_shared<detail::HttpSStream>(m_executor, m_options, m_logTag);
    else
        return false;
    return true;
}

} // namespace corvane::http
