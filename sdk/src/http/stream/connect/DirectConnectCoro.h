#pragma once

#include "stream/StreamCoro.h"

namespace corvane::http::detail::connect {

/// Connects the stream's socket to the first address of a host that accepts.
class DirectConnectCoro final : public StreamCoro
{
public:
    DirectConnectCoro(HttpBase& stream, Completion completion, std::string host, std::string service);

private:
    void step(error_code ec) override;
    void logFailure(error_code ec) const override;
    void connectToEndpoints();

    std::string m_host;
    std::string m_service;
    Endpoints m_endpoints;
};

} // namespace corvane::http::detail::connect
