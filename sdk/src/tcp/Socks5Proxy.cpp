#include <corvane/tcp/Socks5Proxy.h>

#include "ProxyConnectOp.h"

#include <corvane/tcp/Socks5Handshake.h>

#include <boost/asio/post.hpp>
#include <boost/asio/read.hpp>

#include <boost/asio/yield.hpp>

namespace corvane::tcp {

namespace asio = boost::asio;
using boost::system::error_code;

namespace {

struct Socks5Exchange : ProxyExchange
{
    Socks5Handshake handshake;
    Socks5Handshake::Step step;
    Bytes answer;
};

} // namespace

struct socks5_proxy::connect_op : ProxyConnectOp<connect_op, Socks5Exchange>
{
    void operator()(lock_type& lock, error_code ec = {})
    {
        if (failed(lock, ec))
            return;
        reenter(this)
        {
            yield connectProxy();
            do {
                if (!state->step.message.empty()) {
                    core().logger.trace("emitting %1% request", state->step.name);
                    yield send();
                }
                yield receive();
                state->step = state->handshake.received(state->answer);
            } while (!state->step.done());
            finish(lock, state->handshake.result());
        }
    }

    /// Reads exactly as many bytes as the handshake expects.
    void receive()
    {
        state->answer.resize(state->step.expected);
        auto& stream = socket();
        const auto bytes = asio::buffer(state->answer);
        asio::async_read(stream, bytes, resume());
    }
};

socks5_proxy::socks5_proxy(const asio::any_io_executor& executor) : proxy_connection("socks5_proxy", executor) {}

void socks5_proxy::do_connect(lock_type& lock, connect_job_ptr job)
{
    connect_op op;
    op.job = std::move(job);
    const http::ProxyCredentials& login = credentials();
    op.state = std::make_unique<Socks5Exchange>(
        Socks5Exchange{{get_impl(), proxy_endpoint(), login},
                       Socks5Handshake(op.targetHost(), op.targetPort(), login.user(), login.password()),
                       {},
                       {}});
    // Texts too long for the protocol fail before the proxy is reached, and end the connect later, as every connect
    // ends.
    if ((op.state->step = op.state->handshake.start()).done()) {
        const error_code refusal = op.state->handshake.result();
        return asio::post(get_impl()->get_executor(), [resumed = op.resume(), refusal]() mutable { resumed(refusal); });
    }
    op(lock);
}

} // namespace corvane::tcp

#include <boost/asio/unyield.hpp>
