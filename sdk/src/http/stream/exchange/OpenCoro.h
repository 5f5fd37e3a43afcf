#pragma once

#include "stream/StreamCoro.h"

namespace corvane::http::detail {

/// Connects, secures the connection if the stream is one for TLS, sends the request and reads the response's header.
class OpenCoro final : public StreamCoro
{
public:
    OpenCoro(HttpBase& stream, Completion completion);

private:
    void step(error_code ec) override;
    void logFailure(error_code ec) const override;
    error_code handshakeFailure(error_code ec) const;
    void readHeaders();
};

} // namespace corvane::http::detail
