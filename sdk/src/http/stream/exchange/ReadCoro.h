#pragma once

#include "stream/StreamCoro.h"

namespace corvane::http::detail {

/// Puts the body bytes that come next into the body space of the stream's reader: those that have come already, or
/// else the first that arrive, so that the reader hears of every byte as it comes. It ends with need_buffer while the
/// body goes on, with eof or with a failure.
class ReadCoro final : public StreamCoro
{
public:
    ReadCoro(HttpBase& stream, Completion completion);

private:
    void step(error_code ec) override;
    void logFailure(error_code ec) const override;
    error_code receiveResult(error_code ec) const;
    bool hasBody() const;

    std::size_t m_space = 0;
};

} // namespace corvane::http::detail
