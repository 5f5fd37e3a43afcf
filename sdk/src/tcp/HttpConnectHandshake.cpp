#include <corvane/tcp/HttpConnectHandshake.h>

#include <corvane/tcp/TcpErrors.h>

#include <boost/asio/buffer.hpp>
#include <boost/beast/http/empty_body.hpp>
#include <boost/beast/http/error.hpp>
#include <boost/beast/http/parser.hpp>

#include <optional>

namespace corvane::tcp {

namespace http = boost::beast::http;
using boost::system::error_code;

namespace {

constexpr unsigned tunnelOpened = 200;

/// Where the head ends, past its empty line; nothing while it is not whole.
std::optional<std::size_t> headEnd(std::string_view answer)
{
    std::size_t lineStart = 0;
    for (std::size_t lineEnd = answer.find('\n'); lineEnd != std::string_view::npos;
         lineEnd = answer.find('\n', lineStart)) {
        const std::string_view line = answer.substr(lineStart, lineEnd - lineStart);
        lineStart = lineEnd + 1;
        if (line.empty() || line == "\r")
            return lineStart;
    }
    return std::nullopt;
}

/// The parser takes CR LF alone.
std::string withCrLf(std::string_view head)
{
    std::string mended;
    for (std::size_t at = 0; at < head.size(); ++at) {
        if (head[at] == '\n' && (at == 0 || head[at - 1] != '\r'))
            mended += '\r';
        mended += head[at];
    }
    return mended;
}

} // namespace

HttpConnectHandshake::HttpConnectHandshake(std::string host, std::uint16_t port, std::string user, std::string password)
    : m_host(std::move(host)), m_port(port), m_user(std::move(user)), m_password(std::move(password))
{}

HttpConnectHandshake::Step HttpConnectHandshake::start()
{
    const std::string authorization = m_user.empty() ? std::string() : makeProxyAuthorization(m_user, m_password);
    Step step = readMore();
    step.message = makeConnectRequest(m_host, m_port, authorization);
    return step;
}

HttpConnectHandshake::Step HttpConnectHandshake::received(std::string_view bytes)
{
    if (m_done)
        return {};
    if (bytes.empty())
        return finish(m_answer.empty() ? http::error::end_of_stream : http::error::partial_message);

    m_answer.append(bytes);
    const std::optional<std::size_t> headSize = headEnd(m_answer);
    if (headSize.value_or(m_answer.size()) > headLimit)
        return finish(http::error::header_limit);
    return headSize ? judgeHead(*headSize) : readMore();
}

HttpConnectHandshake::Step HttpConnectHandshake::readMore() const
{
    // One byte past the limit, to tell a head that is too long.
    return {{}, headLimit + 1 - m_answer.size()};
}

HttpConnectHandshake::Step HttpConnectHandshake::judgeHead(std::size_t headSize)
{
    http::response_parser<http::empty_body> parser;
    parser.header_limit(headLimit);
    // Stops at the end of the head, whatever body it announces.
    parser.eager(false);
    const std::string head = withCrLf(std::string_view(m_answer).substr(0, headSize));
    error_code parsed;
    parser.put(boost::asio::buffer(head), parsed);
    if (parsed)
        return finish(parsed == http::error::need_more ? http::error::partial_message : parsed);

    const bool bodyAnnounced = parser.chunked() || parser.content_length().value_or(0) > 0 ||
                               parser.get().count(http::field::transfer_encoding) > 0;
    return judgeStatus(parser.get().result_int(), bodyAnnounced, headSize);
}

HttpConnectHandshake::Step HttpConnectHandshake::judgeStatus(unsigned status, bool bodyAnnounced, std::size_t headSize)
{
    // The parser takes "000" for a status, which would read as no error.
    if (status == 0)
        return finish(http::error::bad_status);
    if (status != tunnelOpened)
        return finish(error::make_http_error_code(static_cast<int>(status)));
    if (bodyAnnounced || headSize < m_answer.size())
        return finish(http::error::unexpected_body);
    return finish({});
}

HttpConnectHandshake::Step HttpConnectHandshake::finish(error_code result)
{
    m_done = true;
    m_result = result;
    return {};
}

} // namespace corvane::tcp
