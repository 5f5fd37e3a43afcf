#include "stream/exchange/OpenCoro.h"

#include "stream/HttpBase.h"
#include "stream/exchange/ReadHeadersCoro.h"

#include <boost/asio/ssl/error.hpp>

namespace corvane::http::detail {

OpenCoro::OpenCoro(HttpBase& stream, Completion completion)
    : StreamCoro(stream, std::move(completion), stream.isSecure() ? "HttpSOpen" : "HttpOpen")
{
    log().trace("starting coro");
}

void OpenCoro::step(error_code ec)
{
    BOOST_ASIO_CORO_REENTER(*this)
    {
        log().trace(stream().isSecure() ? "connecting to %1%@%2%" : "connection to %1%@%2%", stream().service(),
                    stream().host());
        BOOST_ASIO_CORO_YIELD stream().asyncConnect(resume());
        // A proxy that hangs up must not pass for the end of a download.
        if (ec)
            return finish(ec == asio::error::eof ? asio::error::connection_reset : ec);
        log().trace("%1% connection", stream().isTransparent() ? "transparent" : "opaque");

        if (stream().isSecure()) {
            log().trace("making handshake");
            BOOST_ASIO_CORO_YIELD stream().asyncHandshake(resume());
            if (ec)
                return finish(handshakeFailure(ec));
        }

        BOOST_ASIO_CORO_YIELD readHeaders();
        finish(ec);
    }
}

void OpenCoro::logFailure(error_code ec) const
{
    log().warning("coro finished with ec = %1%, %2%, host = %3%, service = %4%, target = %5%", ec, ec.message(),
                  stream().host(), stream().service(), stream().options().get(option::target, ""));
}

// Some servers answer a version that they do not know by hanging up.
error_code OpenCoro::handshakeFailure(error_code ec) const
{
    if (ec != asio::error::eof && ec != asio::ssl::error::stream_truncated)
        return ec;
    // Through a proxy, the tunnel that closes as it opens may be the proxy's doing as well as the server's: one failed
    // attempt, not a reason to try another version.
    if (stream().hasProxy())
        return asio::error::connection_reset;
    log().debug("probably unsupported tls version: %1%@%2%", stream().service(), stream().host());
    return {static_cast<int>(ERR_PACK(ERR_LIB_SSL, 0, SSL_R_TLSV1_ALERT_PROTOCOL_VERSION)),
            asio::error::get_ssl_category()};
}

void OpenCoro::readHeaders()
{
    // An HTTP proxy that takes the request itself needs the whole URL.
    std::string target = stream().options().get(stream().isTransparent() ? option::target : option::originalUrl, "/");
    log().trace("reading headers, url = %1%", target);
    spawn<ReadHeadersCoro>(stream(), resume(), std::move(target));
}

} // namespace corvane::http::detail
