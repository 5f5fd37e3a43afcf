#pragma once

#include "stream/Types.h"

#include <boost/asio/buffer.hpp>

namespace corvane::http::detail {

/// Where the bytes of one hop come from: a connection or a local file. It is opened once.
///
/// Only the executor that it was made with calls it, one operation at a time. Each completion runs there exactly once,
/// never inside the call that started it.
class SourceStream
{
public:
    virtual ~SourceStream() = default;

    /// Gets as far as the body. It succeeds whatever the response's status, and never ends with eof.
    virtual void asyncOpen(Completion completion) = 0;
    /// Never succeeds: beast's need_buffer says that `buffer` is full and more follows, eof that the body is complete.
    virtual void asyncReadSome(asio::mutable_buffer buffer, ReadCompletion completion) = 0;
    /// Takes leave of the peer in good order.
    virtual void asyncClose(Completion completion) = 0;

    /// Closes at once and for good. The pending operation ends with operation_aborted.
    virtual void close() = 0;
    virtual bool isOpen() const = 0;

    /// Null until it has arrived, and for a file. It stays after the close.
    virtual const ResponseHeader* response() const = 0;
    /// Whether a byte of the response has come, before its header is complete too.
    virtual bool hasAnswerBegun() const { return response() != nullptr; }
};

} // namespace corvane::http::detail
