/*
 * Carries an HTTP connection from connect to close, over one socket, resolver and reader that its
 * coroutines share. Opening, reading and closing each spawn a coroutine, and asyncConnect() picks
 * the one that reaches the host, directly or through a proxy. close() and the destructor both end
 * in shutdownSocket(), which does nothing when the socket isn't open.
 */
#include "stream/HttpBase.h"

#include "stream/connect/DirectConnectCoro.h"
#include "stream/connect/Socks4ConnectCoro.h"
#include "stream/connect/Socks5ConnectCoro.h"
#include "stream/connect/TunnelConnectCoro.h"
#include "stream/exchange/CloseCoro.h"
#include "stream/exchange/OpenCoro.h"
#include "stream/exchange/ReadCoro.h"

#include <corvane/http/text/HttpError.h>

#include <boost/asio/post.hpp>

namespace corvane::http::detail {

namespace {

constexpr std::size_t readBufferSize = 16'384;

} // namespace

// The later initializers read the member m_options, not the parameter, which has been moved from.
// The member must therefore stay declared ahead of them.
HttpBase::HttpBase(const asio::any_io_executor& executor, StreamOptions options, const char* logClass,
                   const void* logTag)
    : m_options(std::move(options)),
      m_host(m_options.get(option::host, "")),
      m_service(m_options.get(option::service, "")),
      m_proxy(proxyOf(m_options)),
      m_logTag(logTag ? logTag : this),
      m_log(logClass, m_logTag),
      m_socket(executor),
      m_resolver(executor),
      m_reader(readBufferSize)
{
    m_log.trace("new stream");
}

HttpBase::~HttpBase()
{
    m_log.trace("destroying %1% stream", m_socket.is_open() ? "active" : "closed");
    shutdownSocket();
}

void HttpBase::asyncOpen(Completion completion)
{
    spawn<OpenCoro>(*this, std::move(completion));
}

void HttpBase::asyncReadSome(asio::mutable_buffer buffer, ReadCompletion completion)
{
    m_reader.setBodySpace(buffer);
    spawn<ReadCoro>(*this, [this, size = buffer.size(), completion = std::move(completion)](error_code ec) {
        // The reader tracks the space that is left: a buffer of 4096 bytes with 1000 left has
        // received 3096.
        completion(ec, size - m_reader.bodySpaceLeft());
    });
}

void HttpBase::asyncClose(Completion completion)
{
    spawn<CloseCoro>(*this, std::move(completion));
}

void HttpBase::close()
{
    m_aborted = true;
    // During a lookup the socket may not be open yet, and shutdownSocket() then returns at once,
    // so the lookup needs a cancel of its own.
    m_resolver.cancel();
    shutdownSocket();
}

void HttpBase::asyncConnect(Completion completion)
{
    using namespace connect;

    if (!m_proxy)
        return spawn<DirectConnectCoro>(*this, std::move(completion), m_host, m_service);
    if (!isUsablePort(m_proxy->port))
        return asio::post(m_socket.get_executor(),
                          std::bind_front(std::move(completion), make_error_code(http::error::unusable_proxy)));
    // Plain HTTP through an HTTP proxy connects to the proxy itself, with no tunnel to the host.
    if (!isTransparent())
        return spawn<DirectConnectCoro>(*this, std::move(completion), m_proxy->address, m_proxy->port);

    switch (m_proxy->type) {
    case ProxyType::Http:
        return spawn<TunnelConnectCoro>(*this, std::move(completion), *m_proxy);
    case ProxyType::Socks4:
        return spawn<Socks4ConnectCoro>(*this, std::move(completion), *m_proxy);
    case ProxyType::Socks5:
        return spawn<Socks5ConnectCoro>(*this, std::move(completion), *m_proxy);
    }
    // Reached for a type outside the three above.
    asio::post(m_socket.get_executor(), std::bind_front(std::move(completion), asio::error::operation_not_supported));
}

bool HttpBase::isTransparent() const
{
    // False only for plain HTTP through an HTTP proxy. HTTPS through the same proxy gives true and
    // gets a tunnel; a SOCKS proxy gives true for both.
    return isSecure() || !m_proxy || m_proxy->type != ProxyType::Http;
}

void HttpBase::shutdownSocket()
{
    if (!m_socket.is_open())
        return;
    // Failures are logged, not thrown, and don't skip the later steps: shutdown() fails on a
    // socket that never connected, and close() must still run.
    error_code ec;
    m_socket.cancel(ec);
    logIfFailed(m_log, "socket::cancel", ec);
    m_socket.shutdown(Socket::shutdown_both, ec);
    logIfFailed(m_log, "socket::shutdown", ec);
    m_socket.close(ec);
    logIfFailed(m_log, "socket::close", ec);
}

} // namespace corvane::http::detail
