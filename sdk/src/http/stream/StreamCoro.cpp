#include "stream/StreamCoro.h"

#include "stream/HttpBase.h"

#include <boost/asio/post.hpp>

namespace corvane::http::detail {

void Resume::operator()(error_code ec, std::size_t transferred) const
{
    coro->m_hasWaited = true;
    coro->m_transferred = transferred;
    coro->run(ec);
}

StreamCoro::StreamCoro(HttpBase& stream, Completion completion, const char* logClass)
    : m_stream(stream.shared_from_this()), m_completion(std::move(completion)), m_log(logClass, stream.logTag())
{}

void StreamCoro::start()
{
    run({});
}

void StreamCoro::logFailure(error_code ec) const
{
    m_log.warning("coro finished with ec = %1%, %2%", ec, ec.message());
}

void StreamCoro::resolve(const std::string& host, const std::string& service, Endpoints& endpoints)
{
    // The system knows services only in lower case, and only where it has /etc/services.
    m_stream->resolver().async_resolve(host, portOfService(service), asio::ip::resolver_base::address_configured,
                                       [resume = resume(), &endpoints](error_code ec, Endpoints found) {
                                           endpoints = std::move(found);
                                           resume(!ec && endpoints.empty() ? asio::error::not_found : ec);
                                       });
}

void StreamCoro::finish(error_code ec)
{
    if (ec)
        logFailure(ec);
    if (m_hasWaited)
        m_completion(ec);
    else
        asio::post(m_stream->socket().get_executor(), [self = shared_from_this(), ec] { self->m_completion(ec); });
}

void StreamCoro::run(error_code ec)
{
    if (m_stream->isAborted())
        finish(asio::error::operation_aborted);
    else
        step(ec);
}

void logIfFailed(const Logger& log, const char* operation, error_code ec)
{
    if (ec)
        log.debug("%1% finished with ec = %2%, %3%", operation, ec, ec.message());
}

} // namespace corvane::http::detail
