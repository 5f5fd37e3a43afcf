#pragma once

#include "stream/HttpBase.h"

namespace corvane::http::detail {

/// The source of an http URL: HTTP directly on the socket.
class HttpStream final : public HttpBase
{
public:
    HttpStream(const asio::any_io_executor& executor, StreamOptions options, const void* logTag);

    bool isSecure() const override { return false; }
    void asyncHandshake(Resume resume) override;
    void asyncShutdown(Resume resume) override;
    void asyncSend(const MessageParts& parts, Resume resume) override;
    void asyncReceive(asio::mutable_buffer space, Resume resume) override;
};

} // namespace corvane::http::detail
