#include "stream/ResponseReader.h"

#include <boost/asio/error.hpp>

namespace corvane::http::detail {

namespace {

using ParseError = beast::http::error;

constexpr std::uint32_t headerLimit = 32'768;

/// "HTTP/1.1 200" without the space before an empty reason, as browsers take it.
bool lacksReason(std::string_view statusLine)
{
    const auto isDigit = [&](std::size_t at) { return statusLine[at] >= '0' && statusLine[at] <= '9'; };
    constexpr std::string_view example = "HTTP/1.1 200";
    return statusLine.size() == example.size() && statusLine.starts_with("HTTP/") && isDigit(5) &&
           statusLine[6] == '.' && isDigit(7) && statusLine[8] == ' ' && isDigit(9) && isDigit(10) && isDigit(11);
}

} // namespace

ResponseReader::ResponseReader(std::size_t capacity) : m_buffer(capacity)
{
    m_buffer.reserve(capacity);
    startMessage();
}

asio::mutable_buffer ResponseReader::receiveSpace()
{
    return m_buffer.prepare(m_buffer.max_size() - m_buffer.size());
}

error_code ResponseReader::parseHeader(error_code readResult, std::size_t received)
{
    m_begun = m_begun || received > 0;
    if (const error_code ec = parse(readResult, received))
        return ec;
    // The final answer may follow in the bytes already received.
    while (isInterim()) {
        startMessage();
        if (const error_code ec = parse({}, 0))
            return ec;
    }
    if (!m_parser->is_header_done())
        return askForMore();
    // Statuses travel as error codes, and the code 0 would read as success.
    return m_parser->get().result_int() == 0 ? ParseError::bad_status : error_code();
}

const ResponseHeader* ResponseReader::header() const
{
    return m_parser->is_header_done() ? &m_parser->get().base() : nullptr;
}

void ResponseReader::setBodySpace(asio::mutable_buffer space)
{
    m_parser->get().body() = {.data = space.data(), .size = space.size()};
}

std::size_t ResponseReader::bodySpaceLeft() const
{
    return m_parser->get().body().size;
}

error_code ResponseReader::parseBody(error_code readResult, std::size_t received)
{
    m_parser->eager(true);
    if (const error_code ec = parse(readResult, received))
        return ec;
    if (m_parser->is_done())
        return asio::error::eof;
    return bodySpaceLeft() == 0 ? ParseError::need_buffer : askForMore();
}

bool ResponseReader::bodyEndsWithConnection() const
{
    return m_parser->need_eof();
}

void ResponseReader::startMessage()
{
    m_parser.emplace();
    m_parser->header_limit(headerLimit);
    m_parser->body_limit(std::numeric_limits<std::uint64_t>::max());
}

/// 101 is final: it hands the connection over to another protocol.
bool ResponseReader::isInterim() const
{
    constexpr unsigned switchingProtocols = 101;
    const unsigned status = m_parser->is_header_done() ? m_parser->get().result_int() : 0;
    return status / 100 == 1 && status != switchingProtocols;
}

error_code ResponseReader::parseEndOfInput()
{
    if (!m_parser->got_some())
        return ParseError::end_of_stream;
    error_code ec;
    m_parser->put_eof(ec);
    return ec;
}

error_code ResponseReader::parse(error_code readResult, std::size_t received)
{
    if (readResult)
        return readResult == asio::error::eof ? parseEndOfInput() : readResult;

    m_buffer.commit(received);
    if (!m_parser->is_header_done()) {
        if (const error_code ec = endHeaderLinesWithCrLf())
            return ec;
    }
    error_code ec;
    if (m_buffer.size() > 0 && !m_parser->is_done())
        m_buffer.consume(m_parser->put(m_buffer.data(), ec));
    return ec == ParseError::need_more ? error_code() : ec;
}

/// The parser takes CR LF alone, and a status line with a space after its code. A header stays in the buffer until it
/// is whole, so each pass sees all of it that has come, and the body bytes after its empty line stay as they are.
error_code ResponseReader::endHeaderLinesWithCrLf()
{
    const std::string_view held(static_cast<const char*>(m_buffer.data().data()), m_buffer.size());
    std::string mended;
    std::size_t lineStart = 0;
    std::size_t end = 0;
    for (; end < held.size(); ++end) {
        if (held[end] != '\n')
            continue;
        const bool bare = end == 0 || held[end - 1] != '\r';
        const std::string_view line = held.substr(lineStart, end - lineStart - (bare ? 0 : 1));
        mended.append(line).append(lineStart == 0 && lacksReason(line) ? " \r\n" : "\r\n");
        const bool emptyLine = line.empty();
        lineStart = end + 1;
        if (emptyLine)
            break;
    }
    if (mended.size() == lineStart)
        return {};

    mended.append(held.substr(lineStart));
    if (mended.size() > m_buffer.max_size())
        return ParseError::header_limit;
    m_buffer.consume(m_buffer.size());
    m_buffer.commit(asio::buffer_copy(m_buffer.prepare(mended.size()), asio::buffer(mended)));
    return {};
}

error_code ResponseReader::askForMore() const
{
    return m_buffer.size() == m_buffer.max_size() ? ParseError::buffer_overflow : ParseError::need_more;
}

} // namespace corvane::http::detail
