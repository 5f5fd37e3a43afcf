#include <corvane/tcp/HttpProxy.h>

#include "ProxyConnectOp.h"

#include <corvane/tcp/HttpConnectHandshake.h>

#include <boost/asio/yield.hpp>

namespace corvane::tcp {

namespace asio = boost::asio;
using boost::system::error_code;

namespace {

struct ConnectExchange : ProxyExchange
{
    HttpConnectHandshake handshake;
    HttpConnectHandshake::Step step;
    std::string answer;
};

} // namespace

struct http_proxy::connect_op : ProxyConnectOp<connect_op, ConnectExchange>
{
    void operator()(lock_type& lock, error_code ec = {})
    {
        // The proxy's hanging up is an answer too, an empty one, and the handshake knows what it means there.
        if (ec == asio::error::eof)
            ec = {};
        if (failed(lock, ec))
            return;
        reenter(this)
        {
            yield connectProxy();
            state->step = state->handshake.start();
            core().logger.trace("asking for connection:\n%1%", state->step.message);
            yield send();
            core().logger.trace("waiting for response");
            do {
                yield receive();
                state->step = state->handshake.received(state->answer);
            } while (!state->step.done());
            core().logger.trace("got response:\n%1%", state->handshake.answer());
            finish(lock, state->handshake.result());
        }
    }

    /// Reads once, no more than the handshake allows.
    void receive()
    {
        state->answer.resize(state->step.readAtMost);
        auto& stream = socket();
        auto& answer = state->answer;
        stream.async_read_some(asio::buffer(answer),
                               [resumed = resume(), &answer](error_code ec, std::size_t size) mutable {
                                   answer.resize(size);
                                   resumed(ec);
                               });
    }
};

http_proxy::http_proxy(const asio::any_io_executor& executor) : proxy_connection("http_proxy", executor) {}

void http_proxy::do_connect(lock_type& lock, connect_job_ptr job)
{
    connect_op op;
    op.job = std::move(job);
    const http::ProxyCredentials& login = credentials();
    op.state = std::make_unique<ConnectExchange>(
        ConnectExchange{{get_impl(), proxy_endpoint(), login},
                        HttpConnectHandshake(op.targetHost(), op.targetPort(), login.user(), login.password()),
                        {},
                        {}});
    op(lock);
}

} // namespace corvane::tcp

#include <boost/asio/unyield.hpp>
