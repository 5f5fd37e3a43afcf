#pragma once

#include "stream/Types.h"

#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/http/buffer_body.hpp>
#include <boost/beast/http/parser.hpp>

#include <optional>

namespace corvane::http::detail {

/// Parses one HTTP response from the bytes that its user receives into it. It knows no socket.
///
/// The parse functions take the result of a read into receiveSpace(). They answer beast's need_more when they have used
/// up what was received, and turn the end of the connection into a failure unless the response may end there.
/// Interim answers, such as 103 Early Hints, are passed over: the header is that of the final answer. A header line may
/// end with a bare LF, as servers send it and as a client may accept it.
class ResponseReader
{
public:
    /// The header, and each chunk's header, must fit into `capacity` bytes.
    explicit ResponseReader(std::size_t capacity);

    asio::mutable_buffer receiveSpace();

    /// Success once the header is complete.
    error_code parseHeader(error_code readResult, std::size_t received);
    /// Null until then.
    const ResponseHeader* header() const;
    /// Whether a byte of the answer has come, complete or not: a server that sends one is there, however slowly.
    bool hasBegun() const { return m_begun; }

    /// Names the place for the next bytes of the body.
    void setBodySpace(asio::mutable_buffer space);
    /// What is still unfilled of it.
    std::size_t bodySpaceLeft() const;
    /// Never success: eof when the body is complete, beast's need_buffer when the space is full.
    error_code parseBody(error_code readResult, std::size_t received);

    /// Whether nothing but the end of the connection tells where the body ends.
    bool bodyEndsWithConnection() const;

private:
    using Parser = beast::http::response_parser<beast::http::buffer_body>;

    void startMessage();
    bool isInterim() const;
    error_code parse(error_code readResult, std::size_t received);
    error_code parseEndOfInput();
    error_code endHeaderLinesWithCrLf();
    error_code askForMore() const;

    beast::flat_buffer m_buffer;
    /// A parser reads one message only, so each interim answer takes a fresh one.
    std::optional<Parser> m_parser;
    bool m_begun = false;
};

} // namespace corvane::http::detail
