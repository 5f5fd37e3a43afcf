#include "stream/exchange/CloseCoro.h"

#include "stream/HttpBase.h"

#include <boost/asio/ssl/error.hpp>

namespace corvane::http::detail {

namespace {

// The next hop waits for this close, and a peer is free to ignore the goodbye.
constexpr std::chrono::milliseconds patience{500};

} // namespace

CloseCoro::CloseCoro(HttpBase& stream, Completion completion)
    : StreamCoro(stream, std::move(completion), stream.isSecure() ? "HttpSClose" : "HttpClose"),
      m_patience(stream.socket().get_executor())
{
    log().trace("starting coro");
}

void CloseCoro::step(error_code ec)
{
    BOOST_ASIO_CORO_REENTER(*this)
    {
        if (!stream().isOpen())
            return finish();
        limitWaiting();

        if (stream().isSecure()) {
            BOOST_ASIO_CORO_YIELD stream().asyncShutdown(resume());
            if (ec != asio::ssl::error::stream_truncated)
                logIfFailed(log(), "ssl::async_shutdown", ec);
            if (ec == asio::error::connection_reset || !stream().isOpen())
                return closeSocket();
        }

        shutdown(asio::socket_base::shutdown_send, "socket::shutdown.send");
        // The peer closes its side, or goes on sending.
        BOOST_ASIO_CORO_YIELD stream().socket().async_wait(asio::socket_base::wait_read, resume());
        logIfFailed(log(), "socket::async_wait", ec);
        if (!ec) {
            logUnreadBytes();
            shutdown(asio::socket_base::shutdown_receive, "socket::shutdown.receive");
        }
        closeSocket();
    }
}

// The timer goes with the coroutine, which cancels it.
void CloseCoro::limitWaiting()
{
    m_patience.expires_after(patience);
    m_patience.async_wait([stream = stream().shared_from_this()](error_code ec) {
        if (!ec)
            stream->socket().close(ec);
    });
}

void CloseCoro::shutdown(asio::socket_base::shutdown_type direction, const char* operation)
{
    error_code ec;
    stream().socket().shutdown(direction, ec);
    logIfFailed(log(), operation, ec);
}

void CloseCoro::logUnreadBytes()
{
    error_code ignored;
    if (const std::size_t unread = stream().socket().available(ignored))
        log().debug("socket::read_buffer length = %1%", unread);
}

void CloseCoro::closeSocket()
{
    error_code ec;
    stream().socket().close(ec);
    finish(ec);
}

} // namespace corvane::http::detail
