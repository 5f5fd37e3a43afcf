#include "stream/connect/DirectConnectCoro.h"

#include "stream/HttpBase.h"

#include <boost/asio/connect.hpp>

namespace corvane::http::detail::connect {

DirectConnectCoro::DirectConnectCoro(HttpBase& stream, Completion completion, std::string host, std::string service)
    : StreamCoro(stream, std::move(completion), "DirectConnect"), m_host(std::move(host)), m_service(std::move(service))
{
    log().trace("starting coro");
}

void DirectConnectCoro::step(error_code ec)
{
    if (ec)
        return finish(ec);

    BOOST_ASIO_CORO_REENTER(*this)
    {
        log().trace("starting async_resolve, host = %1%, service = %2%", m_host, m_service);
        BOOST_ASIO_CORO_YIELD resolve(m_host, m_service, m_endpoints);

        log().trace("starting async_connect, on %1% endpoints", m_endpoints.size());
        BOOST_ASIO_CORO_YIELD connectToEndpoints();

        stream().socket().set_option(asio::ip::tcp::no_delay(true), ec);
        finish(ec);
    }
}

void DirectConnectCoro::logFailure(error_code ec) const
{
    log().warning("coro finished with ec = %1%, %2%, host = %3%, service = %4%", ec, ec.message(), m_host, m_service);
}

void DirectConnectCoro::connectToEndpoints()
{
    asio::async_connect(stream().socket(), m_endpoints,
                        [resume = resume()](error_code ec, const asio::ip::tcp::endpoint&) { resume(ec); });
}

} // namespace corvane::http::detail::connect
