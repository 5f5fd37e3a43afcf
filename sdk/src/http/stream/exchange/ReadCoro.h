#pragma once

#include "stream/StreamCoro.h"

namespace corvane::http::detail {

/// Fills the body space of the stream's reader. It ends with need_buffer, with eof or with a failure.
class ReadCoro final : public StreamCoro
{
public:
    ReadCoro(HttpBase& stream, Completion completion);

private:
    void step(error_code ec) override;
    void logFailure(error_code ec) const override;
    error_code receiveResult(error_code ec) const;
};

} // namespace corvane::http::detail
