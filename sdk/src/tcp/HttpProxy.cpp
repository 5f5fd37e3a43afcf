#include <corvane/tcp/HttpProxy.h>

#include "ProxyConnectOp.h"

#include <corvane/tcp/ProxyMessages.h>
#include <corvane/tcp/TcpErrors.h>

#include <boost/asio/post.hpp>
#include <boost/asio/write.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/http/empty_body.hpp>
#include <boost/beast/http/error.hpp>
#include <boost/beast/http/parser.hpp>
#include <boost/beast/http/read.hpp>

#include <sstream>

#include <boost/asio/yield.hpp>

namespace corvane::tcp {

namespace asio = boost::asio;
namespace beast = boost::beast;
using boost::system::error_code;

namespace {

/// The most that a proxy may answer before its tunnel begins.
constexpr std::size_t headLimit = 8192;

struct ConnectExchange : ProxyExchange
{
    std::string request;
    beast::http::response_parser<beast::http::empty_body> parser;
    // Bytes that follow the head, sent through the tunnel already, are lost with it, as the proxy's peer cannot be
    // ahead of a client that has not spoken yet.
    beast::flat_buffer buffer{headLimit};
};

/// Names nothing but the tunnel's end, and the credentials when there are any.
std::string makeRequest(const std::string& host, std::uint16_t port, const http::ProxyCredentials& credentials)
{
    const std::string authority = bracketHost(host) + ':' + std::to_string(port);
    std::string request = "CONNECT " + authority + " HTTP/1.1\r\nHost: " + authority + "\r\n";
    if (!credentials.empty())
        request += "Proxy-Authorization: " + credentials.authorization() + "\r\n";
    return request + "\r\n";
}

/// Only a registered status of success opens the tunnel.
error_code judge(const beast::http::response_parser<beast::http::empty_body>& parser)
{
    const unsigned status = parser.get().result_int();
    // A status of 0 would read as success.
    if (status == 0)
        return beast::http::error::bad_status;
    if (beast::http::to_status_class(beast::http::int_to_status(status)) == beast::http::status_class::successful)
        return {};
    return error::make_http_error_code(static_cast<int>(status));
}

} // namespace

struct http_proxy::connect_op : ProxyConnectOp<connect_op, ConnectExchange>
{
    void operator()(lock_type& lock, error_code ec = {})
    {
        if (failed(lock, ec))
            return;
        reenter(this)
        {
            yield connectProxy();
            state->request = makeRequest(targetHost(), targetPort(), state->credentials);
            core().logger.trace("asking for connection:\n%1%", state->request);
            yield sendRequest();
            core().logger.trace("waiting for response");
            yield readHead(); // the status line and the fields, and perhaps more
            core().logger.trace("got response:\n%1%", headText());
            finish(lock, judge(state->parser));
        }
    }

    void sendRequest()
    {
        // Taken before `resume` moves the state away.
        auto& stream = socket();
        const auto bytes = asio::buffer(state->request);
        asio::async_write(stream, bytes, resume());
    }

    void readHead()
    {
        state->parser.eager(false);
        state->parser.header_limit(headLimit);
        auto& stream = socket();
        auto& buffer = state->buffer;
        auto& parser = state->parser;
        beast::http::async_read_header(stream, buffer, parser, resume());
    }

    std::string headText() const
    {
        std::ostringstream text;
        text << state->parser.get().base();
        return text.str();
    }
};

http_proxy::http_proxy(const asio::any_io_executor& executor) : proxy_connection("http_proxy", executor) {}

void http_proxy::do_connect(lock_type& lock, connect_job_ptr job)
{
    connect_op op;
    op.job = std::move(job);
    op.state = std::make_unique<ConnectExchange>();
    *static_cast<ProxyExchange*>(op.state.get()) = {get_impl(), proxy_endpoint(), credentials()};
    op(lock);
}

} // namespace corvane::tcp

#include <boost/asio/unyield.hpp>
