#pragma once

#include "stream/StreamCoro.h"

namespace corvane::http::detail {

/// Sends the request and reads the response's header into the stream's reader. It does not judge the status.
class ReadHeadersCoro final : public StreamCoro
{
public:
    ReadHeadersCoro(HttpBase& stream, Completion completion, std::string target);

private:
    void step(error_code ec) override;
    void logFailure(error_code ec) const override;
    error_code prepareRequest();

    std::string m_target;
    std::string m_header;
    asio::const_buffer m_body;
};

} // namespace corvane::http::detail
