#include "stream/exchange/ReadHeadersCoro.h"

#include "stream/HttpBase.h"
#include "stream/Messages.h"

namespace corvane::http::detail {

ReadHeadersCoro::ReadHeadersCoro(HttpBase& stream, Completion completion, std::string target)
    : StreamCoro(stream, std::move(completion), "ReadHeaders"), m_target(std::move(target))
{
    log().trace("starting coro");
}

void ReadHeadersCoro::step(error_code ec)
{
    ResponseReader& reader = stream().reader();
    BOOST_ASIO_CORO_REENTER(*this)
    {
        if ((ec = prepareRequest()))
            return finish(ec);
        log().trace("emitting request:\n%1%", m_header);
        BOOST_ASIO_CORO_YIELD stream().asyncSend({asio::buffer(m_header), m_body}, resume());
        if (ec)
            return finish(ec == asio::error::eof ? asio::error::connection_reset : ec);

        do {
            BOOST_ASIO_CORO_YIELD stream().asyncReceive(reader.receiveSpace(), resume());
            ec = reader.parseHeader(ec, transferred());
        } while (ec == beast::http::error::need_more);

        if (!ec && log().isEnabled(Severity::Trace))
            log().trace("got response:\n%1%", headerText(*reader.header()));
        finish(ec);
    }
}

void ReadHeadersCoro::logFailure(error_code ec) const
{
    log().warning("coro finished with ec = %1%, %2%, target = %3%", ec, ec.message(), m_target);
}

error_code ReadHeadersCoro::prepareRequest()
{
    try {
        const Request request = buildRequest(m_target, stream().options(), !stream().isTransparent());
        m_header = headerText(request);
        m_body = asio::buffer(request.body().data(), request.body().size());
        return {};
    } catch (const std::exception& error) {
        log().warning("buildRequest: %1%", error.what());
        return make_error_code(errc::invalid_argument);
    }
}

} // namespace corvane::http::detail
