#include "stream/exchange/ReadCoro.h"

#include "stream/HttpBase.h"

#include <boost/asio/ssl/error.hpp>

namespace corvane::http::detail {

ReadCoro::ReadCoro(HttpBase& stream, Completion completion) : StreamCoro(stream, std::move(completion), "ReadCoro") {}

void ReadCoro::step(error_code ec)
{
    ResponseReader& reader = stream().reader();
    BOOST_ASIO_CORO_REENTER(*this)
    {
        if (!reader.header())
            return finish(asio::error::not_connected);

        // What came with the header or with the previous piece goes first.
        m_space = reader.bodySpaceLeft();
        ec = reader.parseBody({}, 0);
        while (ec == beast::http::error::need_more && !hasBody()) {
            BOOST_ASIO_CORO_YIELD stream().asyncReceive(reader.receiveSpace(), resume());
            ec = reader.parseBody(receiveResult(ec), transferred());
        }
        finish(ec == beast::http::error::need_more ? beast::http::error::need_buffer : ec);
    }
}

bool ReadCoro::hasBody() const
{
    return stream().reader().bodySpaceLeft() != m_space;
}

void ReadCoro::logFailure(error_code ec) const
{
    if (ec != beast::http::error::need_buffer && ec != asio::error::eof)
        StreamCoro::logFailure(ec);
}

// Real servers end such a body without the TLS goodbye. Any other body says by itself that it was cut.
error_code ReadCoro::receiveResult(error_code ec) const
{
    if (ec != asio::ssl::error::stream_truncated || !stream().reader().bodyEndsWithConnection())
        return ec;
    log().warning("server made force close instead of normal shutdown, probably response is incomplete");
    return asio::error::eof;
}

} // namespace corvane::http::detail
